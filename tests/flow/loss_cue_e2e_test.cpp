// A loss is felt before its screen: in the real level 1 scene the white ball lands on a
// coloured wall, play stays stopped there while the ball and the wall blink and a card
// shows the two colours, and only after about half a second does the continue offer come;
// the lose screen then says why. A second wrong wall after a continue is cued the same way
// before "Try again". The loss buzzes once, where the player keeps vibration on and motion
// full.
#include "engine/app/Application.h"
#include "flow/LossCue.h"
#include "flow/game_scenes_fixture.h"
#include "flow/MixHint.h"
#include "state/PlayerSettings.h"

namespace flow_test {
namespace {

constexpr int kFrameBudget = 60 * 60;

class LossCueTest : public GameScenesTest {
 protected:
  static LossCue* Cue() { return engine::FindFirst<LossCue>(); }
  static bool Cueing() { return Cue() && Cue()->showing(); }
  static bool Offered() { return content::DescribeOutcome().rfind("continue", 0) == 0; }
  static std::string TextOf(const std::string& name) {
    engine::GameObject* go = Find(name);
    auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  // The wall the ball met: the level's target when the ball stopped.
  static Wall* Target() {
    Level* level = TheLevel();
    return level && level->wallSelect >= 0 && level->wallSelect < static_cast<int>(level->walls.size())
               ? level->walls[level->wallSelect].get()
               : nullptr;
  }
  static float Alpha(engine::Component* c) { return c->GetComponent<engine::SpriteRenderer>()->color.a; }

  // Steps through a cue from its first frame: play frozen where the ball stopped, the card
  // up, the ball and the wall dimmed and bright in turn, nothing else shown. Its length in
  // frames.
  int WatchCue(const std::string& says) {
    engine::Ref<Ball> ball(engine::FindFirst<Ball>());
    engine::Ref<Wall> wall(Target());
    EXPECT_NE(wall.get(), nullptr);
    if (!ball || !wall) return 0;
    const engine::Vector3 at = ball->transform()->position();
    EXPECT_TRUE(Find("LossCue")->activeInHierarchy());
    EXPECT_EQ(TextOf("Why"), says);
    EXPECT_EQ(Find("Wall colour")->GetComponent<engine::UIImage>()->sprite, wall->GetComponent<engine::SpriteRenderer>()->sprite);
    bool dimmed = false, bright = false;
    int frames = 0;
    while (Cueing() && frames < 120) {
      EXPECT_EQ(engine::Time::timeScale, 0.0f);
      EXPECT_FALSE(Offered());
      EXPECT_FALSE(Screen(2)->activeSelf());
      EXPECT_EQ(ball->transform()->position(), at);
      (Alpha(wall.get()) < 1 && Alpha(ball.get()) < 1 ? dimmed : bright) = true;
      Step();
      ++frames;
    }
    EXPECT_TRUE(dimmed && bright) << "the two blink";
    if (wall) {
      EXPECT_EQ(Alpha(wall.get()), 1.0f);  // a final loss has burst it
    }
    EXPECT_FALSE(Find("LossCue")->activeInHierarchy());
    return frames;
  }
};

TEST_F(LossCueTest, AWrongWallIsShownBeforeTheOfferAndTheLoseScreenSaysWhy) {
  if (!content::HasPlayScene(kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  Load(kLevel1);
  TapAt(Find("TapToStart"));
  ASSERT_TRUE(StepUntil([] { return Cueing(); }, kFrameBudget)) << content::DescribeOutcome();
  const std::string why = "The ball had no colour, the wall was " + MixHint::ColourName(Target()->code());
  const int frames = WatchCue(why);
  EXPECT_GE(frames, 30) << "about half a second";
  EXPECT_LE(frames, 45);
  ASSERT_TRUE(StepUntil([] { return Offered(); }, 2));

  Step(30);  // the panel slides in
  TapAt(Find("No thanks"));
  ASSERT_TRUE(Screen(2)->activeSelf());
  EXPECT_EQ(Title(2), "Try again");
  EXPECT_EQ(TextOf("Reason"), why);
}

TEST_F(LossCueTest, TheSecondWrongWallIsCuedBeforeTryAgain) {
  if (!content::HasPlayScene(kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  Load(kLevel1);
  TapAt(Find("TapToStart"));
  ASSERT_TRUE(StepUntil([] { return Offered(); }, kFrameBudget)) << content::DescribeOutcome();
  Ui()->DeActiveContinueScreenYes();  // as a watched video pays it
  ASSERT_TRUE(StepUntil([] { return TapToStartShown(); }, 60));
  TapAt(Find("TapToStart"));

  // Coloured wrongly for the next wall, on purpose.
  Ball* ball = engine::FindFirst<Ball>();
  ASSERT_TRUE(StepUntil([ball] {
    Wall* next = Target();
    if (next && (next->code() == ball->code() || ball->code() == 6)) ball->code((next->code() + 1) % 3);
    return Cueing();
  }, kFrameBudget)) << content::DescribeOutcome();
  const std::string why = LossCue::Reason(ball->code(), Target()->code());
  EXPECT_EQ(why.rfind("The ball was ", 0), 0u) << why;
  EXPECT_GE(WatchCue(why), 30);
  ASSERT_TRUE(StepUntil([] { return Screen(2)->activeSelf(); }, 2));
  EXPECT_FALSE(Offered());
  EXPECT_EQ(TextOf("Reason"), why);
}

TEST_F(LossCueTest, ALossBuzzesOnceUnlessVibrationIsOffOrMotionReduced) {
  if (!content::HasPlayScene(kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  struct Case {
    bool vibration, reducedMotion;
    std::vector<int> felt;
  };
  const Case cases[] = {
      {true, false, {PlayerSettings::kLossVibrationMs}},
      {false, false, {}},
      {true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("vibration ") + (c.vibration ? "on" : "off") + (c.reducedMotion ? ", motion reduced" : ""));
    Restart();
    PlayerSettings::Current().vibration = c.vibration;
    PlayerSettings::Current().reducedMotion = c.reducedMotion;
    Load(kLevel1);
    TapAt(Find("TapToStart"));
    ASSERT_TRUE(StepUntil([] { return Cueing(); }, kFrameBudget)) << content::DescribeOutcome();
    EXPECT_EQ(engine::Application::vibrations(), c.felt) << "felt with the cue";
    ASSERT_TRUE(StepUntil([] { return Offered(); }, 60));
    Step(30);
    EXPECT_EQ(engine::Application::vibrations(), c.felt) << "once";
  }
}

}  // namespace
}  // namespace flow_test
