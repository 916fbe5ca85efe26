// A new player's first session on the real game from a fresh data directory, once with the
// mouse alone and once with the keyboard alone: the loader opens home, the level select
// opens level 1, the run is started and won, the result screen leads back to the select and
// on to home and the store, a face is bought there, home's ball wears it, and after a
// restart the loader's home still shows it; then the store and back. Nothing is called on a
// component: every step is a pointer or a key, as the player gives it.
#include <string>

#include "content/art/Faces.h"
#include "engine/render/Render.h"
#include "menus/menu_fixture.h"
#include "playfield/ColorButton.h"

namespace menus_test {
namespace {

constexpr int kFrameBudget = 60 * 120;
constexpr int kMouse = 0;  // the mouse's pointer id; fingers have their own

class FirstSessionTest : public MenuTest {
 protected:
  void SetUp() override {
    sceneOptions.ads = "offline";  // no video stands between a result and the select
    MenuTest::SetUp();
  }

  // ---- The mouse alone

  void ClickAt(engine::Vector2 p) {
    engine::Input::Queue({engine::InputEventType::PointerDown, engine::KeyCode::None, kMouse, p});
    Step();
    engine::Input::Queue({engine::InputEventType::PointerUp, engine::KeyCode::None, kMouse, p});
    Step();
  }
  // Clicks the middle of a shown control of this name.
  void Click(const std::string& control) {
    engine::GameObject* go = Shown(control);
    ASSERT_NE(go, nullptr) << control << " is not on the screen";
    const engine::Vector3 p = go->transform()->position();
    ClickAt({p.x, p.y});
  }
  void ClickTo(const std::string& control, int scene) {
    Click(control);
    ASSERT_TRUE(StepUntil([scene] { return Active() == scene; }, 300)) << control;
    Step(30);
  }
  // While the ball flies at a wall of another colour, a click on the button of the wall's
  // colour (level 1 has the three primaries, one click each).
  void MatchByClick() {
    Ball* ball = engine::FindFirst<Ball>();
    const int target = TargetCode();
    if (!ball || target < 0 || !Game::started || engine::Time::timeScale <= 0 || ball->code() == target) return;
    for (ColorButton* b : engine::FindAll<ColorButton>())
      if (b->code() == target) {
        ClickAt(engine::Camera::main()->WorldToCanvas(engine::Vector2(b->transform()->position())));
        return;
      }
  }

  // ---- The keyboard alone

  // Walks the focus with the arrow keys to a shown control, as a player would: the first
  // arrow shows the focus, each further one steps towards the control.
  void FocusOn(const std::string& control) {
    engine::GameObject* go = Shown(control);
    ASSERT_NE(go, nullptr) << control << " is not on the screen";
    engine::Button* target = go->GetComponent<engine::Button>();
    for (int step = 0; step < 30 && engine::Button::focused() != target; ++step) {
      engine::Button* at = engine::Button::focused();
      if (!at) {
        Key(engine::KeyCode::Down);
        continue;
      }
      const engine::Vector3 d = target->transform()->position() - at->transform()->position();
      Key(std::abs(d.y) >= std::abs(d.x) ? (d.y > 0 ? engine::KeyCode::Up : engine::KeyCode::Down)
                                         : (d.x > 0 ? engine::KeyCode::Right : engine::KeyCode::Left));
    }
    ASSERT_EQ(engine::Button::focused(), target) << "the arrows do not reach " << control;
  }
  void EnterOn(const std::string& control, int scene) {
    FocusOn(control);
    Key(engine::KeyCode::Return);
    ASSERT_TRUE(StepUntil([scene] { return Active() == scene; }, 300)) << control;
    Step(30);
  }
  void BackTo(int scene) {
    Key(engine::KeyCode::Escape);
    ASSERT_TRUE(StepUntil([scene] { return Active() == scene; }, 300));
    Step(30);
  }

  // ---- What the player sees

  static engine::GameObject* Shown(const std::string& name) {
    for (engine::Scene* s : engine::Engine::Get().loadedScenes())
      for (auto& o : s->objects())
        if (o->name == name && o->alive() && o->activeInHierarchy()) return o.get();
    return nullptr;
  }
  static int TargetCode() {
    Level* level = TheLevel();
    if (!level || level->wallSelect < 0 || level->wallSelect >= static_cast<int>(level->walls.size())) return -1;
    Wall* w = level->walls[level->wallSelect].get();
    return w ? w->code() : -1;
  }
  // The face on home's ball, the name of its child made from a face template.
  static std::string FaceOnHomeBall() {
    engine::GameObject* ball = Find("Ball");
    if (!ball) return "<no ball>";
    for (engine::Transform* child : ball->transform()->children())
      if (child->gameObject()->name.rfind("Face ", 0) == 0) return child->gameObject()->name;
    return "<none>";
  }
  static std::string Outcome() { return content::DescribeOutcome(); }
  // The run goes on, one frame at a time, with the player's part in it, to a win.
  template <class Player>
  std::string PlayToTheEnd(Player play) {
    for (int f = 0; f < kFrameBudget; ++f) {
      play();
      Step();
      const std::string o = Outcome();
      for (const char* end : {"won", "continue", "lost"})
        if (o.rfind(end, 0) == 0) return o;
    }
    return Outcome();
  }
  void OpenTheGame() {
    Load(SceneIndex::opening);
    ASSERT_TRUE(StepUntil([] { return Active() == SceneIndex::home; }, 600)) << "the loader reaches home";
    Step(5);
  }
};

TEST_F(FirstSessionTest, TheMouseAloneWinsLevelOneBuysAFaceAndSeesItOnHomeAfterARestart) {
  if (!content::HasPlayScene(SceneIndex::firstLevel)) GTEST_SKIP() << "level 1 has no data yet";
  OpenTheGame();
  EXPECT_EQ(FaceOnHomeBall(), "Face 0");
  ClickTo("Play levels", SceneIndex::normalSelect);
  ASSERT_TRUE(HintShown()) << "the first visit explains the controls";
  Click("Level 01");
  EXPECT_FALSE(HintShown()) << "the click closes the hint";
  if (Active() != SceneIndex::firstLevel) ClickTo("Level 01", SceneIndex::firstLevel);
  ASSERT_EQ(Active(), SceneIndex::firstLevel);
  Step(30);

  Click("TapToStart");
  EXPECT_EQ(engine::Time::timeScale, 1.0f) << "the click started the run";
  const std::string o = PlayToTheEnd([this] { MatchByClick(); });
  ASSERT_EQ(o.rfind("won", 0), 0u) << "the clicking player never misses: " << o;
  ASSERT_TRUE(StepUntil([] { return InGameCanvas::isHeaderOutAnimationFinished; }, 600));
  Step(120);  // the tally counts up
  EXPECT_TRUE(MenuMusic()->isPlaying()) << "music under the result screen";
  const int earned = Game::coins();
  ASSERT_GE(earned, content::art::FacePrice(1)) << "a won level pays for the first face";

  ClickTo("Select", SceneIndex::normalSelect);
  EXPECT_EQ(Game::stars[1], 1);
  ClickTo("Back", SceneIndex::home);
  ClickTo("Store", SceneIndex::store);
  Click("Face slot 2");  // face 1, the first for sale
  Step(20);
  Click("Buy");
  Step(60);
  EXPECT_EQ(Game::coins(), earned - content::art::FacePrice(1));
  EXPECT_TRUE(Game::faces[1]);
  ClickTo("Back", SceneIndex::home);
  EXPECT_EQ(FaceOnHomeBall(), "Face 1");

  Restart();
  OpenTheGame();
  EXPECT_EQ(FaceOnHomeBall(), "Face 1") << "the restarted game's home";
  ClickTo("Store", SceneIndex::store);
  EXPECT_EQ(Game::coins(), earned - content::art::FacePrice(1));
  ClickTo("Back", SceneIndex::home);
  EXPECT_EQ(FaceOnHomeBall(), "Face 1");
}

TEST_F(FirstSessionTest, TheKeyboardAloneWinsLevelOneBuysAFaceAndSeesItOnHomeAfterARestart) {
  if (!content::HasPlayScene(SceneIndex::firstLevel)) GTEST_SKIP() << "level 1 has no data yet";
  OpenTheGame();
  EnterOn("Play levels", SceneIndex::normalSelect);
  ASSERT_TRUE(HintShown()) << "the first visit explains the controls";
  Key(engine::KeyCode::Down);
  EXPECT_FALSE(HintShown()) << "a key closes the hint";
  EnterOn("Level 01", SceneIndex::firstLevel);

  Key(engine::KeyCode::Space);
  EXPECT_EQ(engine::Time::timeScale, 1.0f) << "Space started the run";
  const std::string o = PlayToTheEnd([this] { MatchTheTarget(); });
  ASSERT_EQ(o.rfind("won", 0), 0u) << "the colour keys never miss: " << o;
  ASSERT_TRUE(StepUntil([] { return InGameCanvas::isHeaderOutAnimationFinished; }, 600));
  Step(120);
  const int earned = Game::coins();
  ASSERT_GE(earned, content::art::FacePrice(1));

  EnterOn("Select", SceneIndex::normalSelect);
  EXPECT_EQ(Game::stars[1], 1);
  BackTo(SceneIndex::home);
  EnterOn("Store", SceneIndex::store);
  FocusOn("Face slot 2");
  Key(engine::KeyCode::Return);
  Step(20);
  FocusOn("Buy");  // the focus is on the panel now, its controls alone
  Key(engine::KeyCode::Return);
  Step(60);
  EXPECT_EQ(Game::coins(), earned - content::art::FacePrice(1));
  EXPECT_TRUE(Game::faces[1]);
  BackTo(SceneIndex::home);
  EXPECT_EQ(FaceOnHomeBall(), "Face 1");

  Restart();
  OpenTheGame();
  EXPECT_EQ(FaceOnHomeBall(), "Face 1") << "the restarted game's home";
  EnterOn("Store", SceneIndex::store);
  EXPECT_EQ(Game::coins(), earned - content::art::FacePrice(1));
  BackTo(SceneIndex::home);
  EXPECT_EQ(FaceOnHomeBall(), "Face 1");
}

}  // namespace
}  // namespace menus_test
