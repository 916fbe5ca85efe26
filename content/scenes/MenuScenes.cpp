// The menu scenes 1 to 4: home, store, the normal-level select and the endless select.
// Plain stand-ins: each holds the persistent objects, a UiManager for its music and back
// key, and a canvas of controls that lead on through the UiManager. The bottom strip of
// every menu stays clear for the banner.
#include <algorithm>
#include <string>
#include <vector>

#include "content/Assets.h"
#include "content/scenes/Common.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "flow/HighestScore.h"
#include "flow/NumberFormat.h"
#include "flow/UiManager.h"
#include "state/Game.h"
#include "state/Mode.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Text;
using engine::Vector2;

constexpr int kHome = 1, kStore = 2, kNormalSelect = 3, kEndlessSelect = 4;
constexpr int kMenuCanvasOrder = 0;
constexpr float kTitleY = 700;
constexpr Vector2 kWideButton{640, 170};

// The level grid: columns, rows per page, tile size and spacing (canvas units).
constexpr int kGridColumns = 4;
constexpr int kGridRows = 5;
constexpr float kTile = 200;
constexpr float kTileGap = 40;

// Shows the coin balance as it stands (it changes when a reward is paid in this scene).
class CoinBalance : public engine::Component {
 public:
  void Update() override {
    if (auto* label = GetComponent<Text>()) label->text = NumberFormat::N0(static_cast<long long>(Game::coins()));
  }
};

void BuildCamera() {
  GameObject* cam = engine::CreateGameObject("Main Camera");
  cam->AddComponent<engine::Camera>()->backgroundColor = Color::FromBytes(20, 24, 40);
}

UiManager* BuildUiManager() {
  const Assets& assets = Assets::Get();
  GameObject* go = engine::CreateGameObject("UiManager");
  go->AddComponent<engine::AudioSource>()->loop = true;
  auto* ui = go->AddComponent<UiManager>();
  ui->buttonSound = assets.buttonSound;
  ui->unlockSound = assets.unlockSound;
  ui->coinSound = assets.coinSound;
  return ui;
}

GameObject* BuildCanvas() { return MakeCanvas("MenuCanvas", kMenuCanvasOrder); }

void Title(engine::Transform* canvas, const std::string& text, const std::string& subtitle = "") {
  MakeText(canvas, "Title", text, {0, kTitleY}, 130, ui::kAccent, Text::Align::Center, {1000, 170})->bold = true;
  if (!subtitle.empty()) MakeText(canvas, "Subtitle", subtitle, {0, kTitleY - 130}, 48, ui::kMuted);
}

void BackButton(engine::Transform* canvas, Ref<UiManager> ui) {
  MakeIconButton(canvas, "Back", Assets::Get().back, {-400, kTitleY + 130}, 140, [ui] {
    if (ui) ui->LoadHomeScene();
  });
}

// A placeholder sound switch: pauses the listener, which every source plays through.
void SoundToggle(engine::Transform* canvas) {
  const Assets& assets = Assets::Get();
  engine::Button* button = MakeIconButton(canvas, "Sound", engine::AudioListener::pause() ? assets.soundOff : assets.soundOn,
                                          {400, kTitleY + 130}, 140, nullptr);
  Ref<engine::UIImage> icon(button->transform()->GetChild(0)->gameObject()->GetComponent<engine::UIImage>());
  button->onClick.push_back([icon] {
    bool paused = !engine::AudioListener::pause();
    engine::AudioListener::SetPause(paused);
    if (icon) icon->sprite = paused ? Assets::Get().soundOff : Assets::Get().soundOn;
  });
}

void BuildHome(Ref<UiManager> ui, engine::Transform* canvas) {
  Title(canvas, "Huebound", "Match the colour of every wall");
  const Assets& assets = Assets::Get();
  MakeImage(canvas, "Ball", assets.ballSprites.empty() ? nullptr : assets.ballSprites[2], {0, 300}, {260, 260});
  MakeButton(canvas, "Play levels", "Play levels", {0, 0}, kWideButton, [ui] {
    if (ui) ui->LoadNormalLevelsScene();
  });
  MakeButton(canvas, "Endless", "Endless", {0, -220}, kWideButton, [ui] {
    if (ui) ui->LoadEndlessLevelsScene();
  });
  MakeButton(canvas, "Store", "Store", {0, -440}, kWideButton, [ui] {
    if (ui) ui->LoadStoreScene();
  }, Color::FromBytes(228, 41, 242));
  MakeButton(canvas, "Quit", "Quit", {0, -630}, {360, 120}, [ui] {
    if (ui) ui->QuitGame();
  }, Color::FromBytes(90, 96, 120));
  SoundToggle(canvas);
}

void BuildStore(Ref<UiManager> ui, engine::Transform* canvas) {
  Title(canvas, "Store", "New faces for your ball are on their way");
  const Assets& assets = Assets::Get();
  GameObject* purse = MakePanel(canvas, "Purse", {0, 200}, {700, 220}, ui::kPanel, assets.panel);
  MakeImage(purse->transform(), "Coin", assets.coin, {-230, 0}, {130, 130});
  Text* balance = MakeText(purse->transform(), "Balance", "0", {70, 0}, 96, ui::kText, Text::Align::Center, {460, 130});
  balance->bold = true;
  balance->gameObject()->AddComponent<CoinBalance>();
  MakeText(canvas, "Hint", "Coins come with every run you finish", {0, 0}, 44, ui::kMuted);
  BackButton(canvas, ui);
}

std::string StarsText(int count) {
  std::string s;
  for (int i = 0; i < Game::noOfStars; ++i) s += i < count ? "\u2605" : "\u2606";
  return s;
}

std::string ColorModeText(int mode) {
  switch (mode) {
    case MyFunctions::Mode::colors3: return "Colours: 3";
    case MyFunctions::Mode::colors4: return "Colours: 4";
    case MyFunctions::Mode::colors6: return "Colours: 6";
    case MyFunctions::Mode::colors6Swap: return "Colours: 6, swapping";
    default: return "Colours: 3";
  }
}

void BuildNormalSelect(Ref<UiManager> ui, engine::Transform* canvas) {
  Title(canvas, "Levels");
  BackButton(canvas, ui);

  // The colour mode the levels are played in, kept between runs.
  engine::Button* modeButton = MakeButton(canvas, "Colour mode", ColorModeText(Game::sliderColorMode()),
                                          {0, kTitleY - 150}, {700, 120}, nullptr, Color::FromBytes(90, 96, 120));
  Ref<Text> modeLabel(modeButton->transform()->GetChild(0)->gameObject()->GetComponent<Text>());
  modeButton->onClick.push_back([modeLabel] {
    int next = Game::sliderColorMode() % MyFunctions::Mode::colors6Swap + 1;
    Game::sliderColorMode(next);
    if (modeLabel) modeLabel->text = ColorModeText(next);
  });

  std::vector<int> levels;
  for (int n = 1; n <= Game::noOfLevels; ++n)
    if (HasPlayScene(n + Game::startNoramlSceneNo)) levels.push_back(n);
  if (levels.empty()) {
    MakeText(canvas, "Empty", "No levels yet", {0, 100}, 56, ui::kMuted);
    return;
  }

  const int perPage = kGridColumns * kGridRows;
  const int pages = (static_cast<int>(levels.size()) + perPage - 1) / perPage;
  std::vector<Ref<GameObject>> pageObjects;
  int startPage = 0;
  const Assets& assets = Assets::Get();
  for (int p = 0; p < pages; ++p) {
    GameObject* page = engine::CreateGameObject("Page " + std::to_string(p + 1), canvas);
    page->transform()->SetLocalPosition({0, 80, 0});
    for (int k = 0; k < perPage && p * perPage + k < static_cast<int>(levels.size()); ++k) {
      const int n = levels[p * perPage + k];
      if (n == Game::currentLevel()) startPage = p;
      const int col = k % kGridColumns, row = k / kGridColumns;
      Vector2 at{(col - (kGridColumns - 1) / 2.0f) * (kTile + kTileGap), ((kGridRows - 1) / 2.0f - row) * (kTile + kTileGap)};
      engine::Button* b = MakeButton(page->transform(), "Level " + NumberFormat::D2(n), "", at, {kTile, kTile}, [n] {
        Game::currentLevel(n);
        Game::colorMode = Game::sliderColorMode();
        engine::SceneManager::LoadScene(n + Game::startNoramlSceneNo);
      }, Color::white(), n == Game::currentLevel() ? assets.levelSelected : assets.levelPlayable);
      MakeText(b->transform(), "Number", NumberFormat::D2(n), {0, 18}, 72, ui::kText, Text::Align::Center, {kTile, 90})->bold = true;
      int stars = n < static_cast<int>(Game::stars.size()) ? Game::stars[n] : 0;
      MakeText(b->transform(), "Stars", StarsText(stars), {0, -55}, 36, ui::kAccent, Text::Align::Center, {kTile, 50});
    }
    pageObjects.emplace_back(page);
  }
  for (int p = 0; p < pages; ++p) pageObjects[p]->SetActive(p == startPage);
  if (pages < 2) return;

  auto current = std::make_shared<int>(startPage);
  auto turn = [pageObjects, current](int step) {
    int next = std::clamp(*current + step, 0, static_cast<int>(pageObjects.size()) - 1);
    if (pageObjects[*current]) pageObjects[*current]->SetActive(false);
    *current = next;
    if (pageObjects[next]) pageObjects[next]->SetActive(true);
  };
  MakeIconButton(canvas, "Previous page", assets.previous, {-330, -620}, 140, [turn] { turn(-1); });
  MakeIconButton(canvas, "Next page", assets.next, {330, -620}, 140, [turn] { turn(+1); });
}

void BuildEndlessSelect(Ref<UiManager> ui, engine::Transform* canvas) {
  Title(canvas, "Endless", "How far can you go?");
  BackButton(canvas, ui);
  struct Entry {
    int scene;
    int gameMode;
    const char* name;
    void (UiManager::*load)();
  };
  static const Entry kEntries[] = {
      {5, MyFunctions::Mode::jump, "Jump", &UiManager::LoadEndlessJump},
      {6, MyFunctions::Mode::inBox, "In the box", &UiManager::LoadEndlessInBox},
      {7, MyFunctions::Mode::cannon, "Cannon", &UiManager::LoadEndlessCannon},
      {8, MyFunctions::Mode::fall, "Fall", &UiManager::LoadEndlessFall},
  };
  float y = 280;
  int shown = 0;
  for (const Entry& e : kEntries) {
    if (!HasPlayScene(e.scene)) continue;
    auto load = e.load;
    engine::Button* b = MakeButton(canvas, e.name, "", {0, y}, {760, 200}, [ui, load] {
      if (ui) (ui.get()->*load)();
    });
    MakeText(b->transform(), "Name", e.name, {0, 30}, 68, ui::kText, Text::Align::Center, {700, 90})->bold = true;
    Text* best = MakeText(b->transform(), "Best", "", {0, -50}, 40, ui::kAccent, Text::Align::Center, {700, 60});
    best->gameObject()->AddComponent<HighestScore>()->gameMode = e.gameMode;
    y -= 250;
    ++shown;
  }
  if (shown == 0) MakeText(canvas, "Empty", "No endless runs yet", {0, 100}, 56, ui::kMuted);
}

}  // namespace

void BuildMenuScene(engine::Scene& scene) {
  AddPersistentObjects();
  BuildCamera();
  Ref<UiManager> ui(BuildUiManager());
  engine::Transform* canvas = BuildCanvas()->transform();
  switch (scene.buildIndex()) {
    case kHome: BuildHome(ui, canvas); break;
    case kStore: BuildStore(ui, canvas); break;
    case kNormalSelect: BuildNormalSelect(ui, canvas); break;
    case kEndlessSelect: BuildEndlessSelect(ui, canvas); break;
    default: break;
  }
}

}  // namespace content
