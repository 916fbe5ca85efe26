// A player's way to a new face through the real interface, by scripted input only: level 1
// is won with the colour keys, the result screen leads back to the select and on to home
// and the store, a face is bought, it rides on the home screen's ball and on the ball of the
// next level, and after a restart it is still owned and equipped; then the free-coins video
// raises the balance by the offer.
#include "content/art/Faces.h"
#include "menus/store_fixture.h"

namespace store_test {
namespace {

constexpr int kFrameBudget = 60 * 120;

class StoreRunTest : public StoreTest {
 protected:
  void SetUp() override {
    sceneOptions.autostart = true;  // the tap-to-start control is pressed when play waits
    sceneOptions.ads = "ready";     // a video plays out in a frame
    StoreTest::SetUp();
  }
  // The face riding on an object: the name of its child made from a face template.
  static std::string FaceOn(engine::GameObject* go) {
    if (!go) return "<none>";
    for (engine::Transform* child : go->transform()->children())
      if (child->gameObject()->name.rfind("Face ", 0) == 0) return child->gameObject()->name;
    return "<none>";
  }
  void Goto(const std::string& control, int scene) {
    TapAt(Find(control));
    ASSERT_TRUE(StepUntil([scene] { return Active() == scene; }, 300)) << control;
    Step(30);
  }
};

TEST_F(StoreRunTest, WinBuyWearRestartAndWatchForFreeCoins) {
  if (!content::HasPlayScene(SceneIndex::firstLevel + 1)) GTEST_SKIP() << "levels 1 and 2 have no data yet";
  Load(SceneIndex::home);
  Goto("Play levels", SceneIndex::normalSelect);
  TapAt(Find("Level 01"));  // the first press closes the first-visit hint and goes on
  if (Active() != SceneIndex::firstLevel) TapAt(Find("Level 01"));
  ASSERT_TRUE(StepUntil([] { return Active() == SceneIndex::firstLevel; }, 10));

  const std::string o = PlayWithColourKeys(kFrameBudget);
  ASSERT_NE(o.rfind("lost", 0), 0u) << "the scripted player never misses";
  ASSERT_EQ(o.rfind("won", 0), 0u) << o;
  ASSERT_TRUE(StepUntil([] { return InGameCanvas::isHeaderOutAnimationFinished; }, 600));
  Step(60);
  const int earned = Game::coins();
  const int price = content::art::FacePrice(1);
  ASSERT_GE(earned, price) << "a won level pays for the first face";

  Goto("Select", SceneIndex::normalSelect);
  Goto("Back", SceneIndex::home);
  Goto("Store", SceneIndex::store);
  EXPECT_EQ(Balance(), Money(earned));
  TapAt(ButtonOf(1));
  Step(20);
  TapAt(Find("Buy"));
  EXPECT_EQ(Game::coins(), earned - price);
  EXPECT_EQ(LabelOf(ButtonOf(1)), "Selected");
  EXPECT_EQ(LabelOf(ButtonOf(0)), "Unlocked");
  EXPECT_NE(Balance(), Money(earned - price)) << "the balance counts down, not jumps";
  Step(60);
  EXPECT_EQ(Balance(), Money(earned - price));

  Goto("Back", SceneIndex::home);
  EXPECT_EQ(FaceOn(Find("Ball")), "Face 1") << "on the home screen's ball";
  Goto("Play levels", SceneIndex::normalSelect);
  Goto("Level 02", SceneIndex::firstLevel + 1);
  EXPECT_EQ(FaceOn(engine::FindFirst<Ball>()->gameObject()), "Face 1") << "on the ball of the next level";

  // A new run of the game reads the purchase back.
  Restart();
  Load(SceneIndex::store);
  Step(2);
  EXPECT_TRUE(Game::faces[1]);
  EXPECT_EQ(Game::currentFace(), 1);
  EXPECT_EQ(LabelOf(ButtonOf(1)), "Selected");
  EXPECT_EQ(LabelOf(ButtonOf(0)), "Unlocked");
  EXPECT_EQ(Balance(), Money(earned - price));

  // One star so far: the video pays 215.
  const std::string offer = Find("Amount")->GetComponent<engine::Text>()->text;
  EXPECT_EQ(offer, "215");
  TapAt(Find("Free coins"));
  ASSERT_TRUE(StepUntil([&] { return Game::coins() == earned - price + 215; }, 30));
  Step(60);
  EXPECT_EQ(Balance(), Money(earned - price + 215));
  EXPECT_EQ(SavedCoins(), earned - price + 215);
}

}  // namespace
}  // namespace store_test
