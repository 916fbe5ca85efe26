// Every text fits its place in every language: each screen of the real game (home and its
// settings, the store and its panels, both selects with their cards, a level's prompt,
// header, pause menu, continue offer and result screens, an endless run's) is opened in
// each language of po/LINGUAS and in the tests' pseudo-language (every text longer than
// English), drawn by the window's own text drawer on a phone-sized software target, and each
// label must lie inside its rectangle and the button or card it is on, at a readable share of
// its size, clear of every other label of its layer.
#include <SDL.h>
#include <SDL_ttf.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "content/scenes/Scenes.h"
#include "engine/render/DrawList.h"
#include "engine/sdl/SdlDraw.h"
#include "engine/ui/Translate.h"
#include "flow/PauseMenu.h"
#include "flow/scene_fixture.h"

namespace {

using engine::PixelRect;

// Below this share of its size a shrunk label is too small to read: it does not fit.
constexpr float kReadable = 0.55f;
constexpr float kSlack = 1.0f;  // pixels of rounding between rectangles

std::vector<std::string> Languages() {
  std::ifstream in(std::string(HUEBOUND_SOURCE_DIR) + "/po/LINGUAS");
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    for (std::string code; words >> code;) out.push_back(code);
  }
  out.push_back("xx");
  return out;
}

bool Inside(const PixelRect& a, const PixelRect& b) {
  return a.x >= b.x - kSlack && a.y >= b.y - kSlack && a.x + a.w <= b.x + b.w + kSlack && a.y + a.h <= b.y + b.h + kSlack;
}
bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h && b.y + kSlack < a.y + a.h;
}

class TextFitTest : public flow_test::SceneTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::SceneManager::ClearRegistry();
    content::RegisterScenes();
    engine::SetCatalogueDirectories(
        {std::string(HUEBOUND_BINARY_DIR) + "/locale", std::string(HUEBOUND_BINARY_DIR) + "/test-locale"});
    ASSERT_TRUE(engine::SetLanguage(GetParam()));
    target_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_XRGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    drawer_ = std::make_unique<engine::sdl::Drawer>(renderer_, true);
  }
  void TearDown() override {
    drawer_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(target_);
    TTF_Quit();
    SceneTest::TearDown();
  }

  // The pixel rectangle an object's UIRect is shown in.
  PixelRect Shown(const engine::GameObject* go, const engine::Letterbox& box) const {
    const auto* rect = go->GetComponent<engine::UIRect>();
    const engine::Vector2 at = engine::ShownPosition(go->transform());
    const engine::Vector3 s = go->transform()->lossyScale();
    const float w = rect->size.x * std::fabs(s.x) * box.scale, h = rect->size.y * std::fabs(s.y) * box.scale;
    return {box.CanvasToPixelX(at.x) - w / 2, box.CanvasToPixelY(at.y) - h / 2, w, h};
  }
  static bool FullScreen(const engine::GameObject* go) {
    const auto* rect = go->GetComponent<engine::UIRect>();
    return rect && rect->size.x >= engine::Canvas::kWidth && rect->size.y >= engine::Canvas::kHeight;
  }
  // A layer of its own: a canvas, a shade over the whole screen, or what holds one (a card
  // shown over a shade beside it).
  static bool Layer(const engine::GameObject* go) {
    if (go->GetComponent<engine::Canvas>() || FullScreen(go)) return true;
    for (const engine::Transform* child : go->transform()->children())
      if (FullScreen(child->gameObject())) return true;
    return false;
  }

  // Draws the screen as it is and checks every label on it.
  void ExpectTextsFit(const std::string& screen) {
    const engine::Letterbox box = engine::Letterbox::Fit(kWidth, kHeight);
    engine::DrawList list;
    engine::BuildDrawList(box, {}, list);
    engine::sdl::Batch batch;
    drawer_->Resolve(list, batch);
    struct Label {
      std::string text;
      PixelRect drawn;
      const engine::GameObject* layer;
    };
    std::vector<Label> labels;
    for (const auto& p : drawer_->placedTexts()) {
      const auto* text = dynamic_cast<const engine::Text*>(p.source);
      if (!text) continue;
      const std::string where = screen + ": \"" + text->text + "\" (" + text->gameObject()->name + ")";
      EXPECT_TRUE(Inside(p.drawn, p.area)) << where << " spills out of its rectangle";
      EXPECT_GE(p.scale, kReadable) << where << " is shrunk to " << p.scale << " of its size";
      // Its place: the nearest plate it sits on (a button, a card), unless that is a shade
      // over the whole screen; and its layer, the shade or canvas it is shown on.
      const engine::GameObject* layer = nullptr;
      bool placed = false;
      for (const engine::Transform* t = text->transform()->parent(); t && !layer; t = t->parent()) {
        const engine::GameObject* go = t->gameObject();
        if (Layer(go)) layer = go;
        else if (!placed && go->GetComponent<engine::UIImage>() && go->GetComponent<engine::UIRect>()) {
          // A label put beside its parent (a bar's percentage, a knob's name) is not on it.
          const PixelRect plate = Shown(go, box);
          const float cx = p.area.x + p.area.w / 2, cy = p.area.y + p.area.h / 2;
          if (cx < plate.x || cx > plate.x + plate.w || cy < plate.y || cy > plate.y + plate.h) continue;
          placed = true;
          EXPECT_TRUE(Inside(p.drawn, plate)) << where << " spills out of " << go->name;
        }
      }
      labels.push_back({text->text, p.drawn, layer});
    }
    for (size_t i = 0; i < labels.size(); ++i)
      for (size_t j = i + 1; j < labels.size(); ++j)
        if (labels[i].layer == labels[j].layer) {
          EXPECT_FALSE(Overlap(labels[i].drawn, labels[j].drawn))
              << screen << ": \"" << labels[i].text << "\" overlaps \"" << labels[j].text << "\"";
        }
    EXPECT_FALSE(labels.empty()) << screen << " shows no text";
  }

  static constexpr int kWidth = 540, kHeight = 960;  // a phone's page, half the design's size
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<engine::sdl::Drawer> drawer_;
};

TEST_P(TextFitTest, MenusFitInEveryLanguage) {
  Load(flow_test::kHome);
  Step(60);
  ExpectTextsFit("home");
  content::Tap(FindButton("Settings"));
  Step(30);
  ExpectTextsFit("settings");
  content::Tap(FindButton("How to play"));
  Step(30);
  ExpectTextsFit("how to play");

  Load(flow_test::kNormalSelect);
  Step(60);
  ExpectTextsFit("level select, first visit");
  Find("Hint shade")->SetActive(false);
  Step(5);
  ExpectTextsFit("level select");
  content::Tap(FindButton("Stars help"));
  Step(5);
  ExpectTextsFit("stars card");

  Load(flow_test::kEndlessSelect);
  Step(60);
  ExpectTextsFit("endless select, first visit");

  Load(flow_test::kStore);
  Step(60);
  ExpectTextsFit("store");
}

TEST_P(TextFitTest, PlayScreensFitInEveryLanguage) {
  for (int scene : {flow_test::kLevel1, flow_test::kEndlessJump}) {
    if (!content::HasPlayScene(scene)) continue;
    const std::string name = scene == flow_test::kLevel1 ? "level 1" : "endless jump";
    Load(scene);
    Step(5);
    ExpectTextsFit(name + ", tap to start");
    engine::Time::timeScale = 1;
    Step(60);
    ExpectTextsFit(name + ", header");
    engine::FindFirst<PauseMenu>()->Open();
    Step(30);
    ExpectTextsFit(name + ", pause menu");
    engine::FindFirst<PauseMenu>()->Resume();
    Step(240);
    Ui()->ActiveContinueScreen();
    Step(60);
    ExpectTextsFit(name + ", continue offer");
    Ui()->DeActiveContinueScreenNo();
    Step(240);
    ExpectTextsFit(name + ", lose screen");
  }
  Load(flow_test::kLevel1);
  Step(5);
  Ui()->ActiveWinScreen();
  Step(240);
  ExpectTextsFit("win screen");
}

INSTANTIATE_TEST_SUITE_P(Linguas, TextFitTest, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
