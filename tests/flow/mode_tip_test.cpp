// The first start of each game mode says in a line on the start prompt how that mode plays,
// once ever (the saves remember it by mode), and every start says what the ball is matched
// to in that mode. Real shipped scenes: levels 1 (jump) and 13 (in the box), the endless
// in-box scene.
#include "flow/game_scenes_fixture.h"

namespace flow_test {
namespace {

constexpr int kInBoxLevel = 13 + Game::startNoramlSceneNo, kEndlessInBox = 6;

class ModeTipTest : public GameScenesTest {
 protected:
  static std::string Line(const std::string& name) {
    engine::GameObject* go = Find(name);
    return go && go->activeInHierarchy() ? go->GetComponent<engine::Text>()->text : "";
  }
};

TEST_F(ModeTipTest, EachModesFirstStartTellsHowItPlaysOnceEver) {
  for (int scene : {kLevel1, kInBoxLevel, kEndlessInBox})
    if (!content::HasPlayScene(scene)) GTEST_SKIP() << "scene " << scene << " has no data yet";
  struct Case {
    int scene;
    const char* tip;  // "" for none
    const char* hint;
  };
  const Case cases[] = {
      {kInBoxLevel, "In the box: it flies at the marked wall", "Match the ball to the wall it flies at"},
      {kEndlessInBox, "", "Match the ball to the wall it flies at"},  // the mode's tip was shown
      {kLevel1, "Jump: the ball hops up from wall to wall", "Match the ball to the wall it lands on"},
      {kLevel1, "", "Match the ball to the wall it lands on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Load(c.scene);
    ASSERT_TRUE(TapToStartShown());
    EXPECT_EQ(Line("Tip"), c.tip);
    EXPECT_EQ(Line("Hint"), c.hint);
  }
  EXPECT_EQ(SaveStore::Load("saveModeTips", std::vector<bool>{}), (std::vector<bool>{false, true, true, false, false}));

  Restart();
  Load(kInBoxLevel);
  EXPECT_EQ(Line("Tip"), "") << "remembered across a restart";
  TapAt(Find("TapToStart"));
  EXPECT_FALSE(TapToStartShown());
}

}  // namespace
}  // namespace flow_test
