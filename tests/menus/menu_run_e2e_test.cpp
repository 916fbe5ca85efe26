// A player's first session through the real interface, by scripted input only: the game
// opens on the loader, reaches home, the keyboard opens the level select and level 1, the
// colour keys win it, the result screen's control goes back to the select, and there level
// 1 shows its star and level 2 is open.
#include "menus/MenuNavigation.h"
#include "menus/menu_fixture.h"

namespace menus_test {
namespace {

constexpr int kFrameBudget = 60 * 120;

class MenuRunTest : public MenuTest {
 protected:
  void SetUp() override {
    sceneOptions.autostart = true;  // the tap-to-start control is pressed when play waits
    sceneOptions.ads = "offline";
    MenuTest::SetUp();
  }
  static std::string Focused() {
    auto* nav = engine::FindFirst<MenuNavigation>();
    return nav && nav->focused() ? nav->focused()->gameObject()->name : "<none>";
  }
};

TEST_F(MenuRunTest, OpenChooseWinAndComeBackToTheStarAndTheNextLevel) {
  if (!content::HasPlayScene(SceneIndex::firstLevel)) GTEST_SKIP() << "level 1 has no data yet";
  Load(SceneIndex::opening);
  ASSERT_TRUE(StepUntil([] { return Active() == SceneIndex::home; }, 600)) << "the loader reaches home";
  Step(5);

  Key(engine::KeyCode::Down);
  EXPECT_EQ(Focused(), "Play levels");
  Key(engine::KeyCode::Return);
  ASSERT_TRUE(StepUntil([] { return Active() == SceneIndex::normalSelect; }, 10));
  Step(30);
  EXPECT_TRUE(HintShown()) << "the first visit explains the controls";
  Key(engine::KeyCode::Down);  // closes the hint and shows the focus on level 1
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(Focused(), "Level 01");
  Key(engine::KeyCode::Return);
  ASSERT_TRUE(StepUntil([] { return Active() == SceneIndex::firstLevel; }, 10));
  EXPECT_EQ(Game::currentLevel(), 1);

  const std::string o = PlayWithColourKeys(kFrameBudget);
  ASSERT_NE(o.rfind("lost", 0), 0u) << "the scripted player never misses";
  ASSERT_NE(o.rfind("continue", 0), 0u) << "the scripted player never misses";
  ASSERT_EQ(o.rfind("won", 0), 0u) << o;
  ASSERT_TRUE(StepUntil([] { return InGameCanvas::isHeaderOutAnimationFinished; }, 600));
  Step(60);
  TapAt(Find("Select"));
  ASSERT_TRUE(StepUntil([] { return Active() == SceneIndex::normalSelect; }, 300));
  Step(2);

  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_EQ(Game::stars[1], 1);
  EXPECT_EQ(Tile(1)->transform()->GetChild(1)->gameObject()->GetComponent<engine::UIImage>()->color, engine::Color::white());
  EXPECT_EQ(Tile(1)->transform()->GetChild(2)->gameObject()->GetComponent<engine::UIImage>()->color,
            MyFunctions::MyData::grayStarColor());
  EXPECT_EQ(PlayableShown(), (std::vector<int>{1, 2})) << "level 2 is open now";
  EXPECT_FALSE(HintShown()) << "the hint played once";
}

}  // namespace
}  // namespace menus_test
