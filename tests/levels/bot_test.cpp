// The bot plays the shipped levels as a player would: through the colour keys, with the
// game's auto-play switch off, winning where its reaction is quicker than the time the level
// gives and losing where it is slower; and from the command line.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Bot.h"
#include "app/LevelRuns.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "playfield/Ball.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "state/PlayerSettings.h"
#include "support/HeadlessGame.h"

namespace {

class BotTest : public testing_support::HeadlessGame {};

TEST_F(BotTest, WinsALevelWithTheAutoPlaySwitchOff) {
  content::RegisterScenes({});
  app::Bot* bot = app::MakeBot(app::Bot::kDefaultReactionSeconds);
  engine::SceneManager::LoadScene(9);
  int presses = 0, lastCode = Ball::kWhite;
  std::string outcome;
  for (int f = 0; f < 4000 && outcome.rfind("won", 0) != 0 && outcome.rfind("lost", 0) != 0; ++f) {
    Step();
    if (Game* game = engine::FindFirst<Game>()) {
      ASSERT_FALSE(game->autoPlay);
    }
    if (Ball* ball = engine::FindFirst<Ball>(); ball && ball->code() != lastCode) {
      lastCode = ball->code();
      ++presses;
    }
    outcome = content::DescribeOutcome();
  }
  EXPECT_EQ(outcome.rfind("won", 0), 0u) << outcome;
  EXPECT_GE(presses, 3);  // the ball's colour came from the keys, wall after wall
  EXPECT_EQ(bot->record.unforeseen, 0);
  EXPECT_FALSE(bot->record.continueTaken);
}

// The bot measures the time a level gives between each target becoming known and its
// contact; set slower than every one of them, it misses the colour at the first contact,
// takes the continue once and loses at the next wrong colour.
TEST_F(BotTest, QuickerThanTheLevelItWinsSlowerItLoses) {
  for (int scene : {9, 21, 33}) {  // a jump, an in-box and a cannon level
    const app::RunOutcome quick = app::RunLevelOnce({scene, 1, false, 0.3f});
    ASSERT_TRUE(quick.won) << "scene " << scene;
    ASSERT_GT(quick.bot.shortestDecision, 0.3f) << "scene " << scene;
    const float given = quick.bot.longestDecision;
    const app::RunOutcome slow = app::RunLevelOnce({scene, 1, false, given + 0.25f});
    EXPECT_FALSE(slow.won) << "scene " << scene << " gives " << given << " s";
    EXPECT_FALSE(slow.stuck) << "scene " << scene;
    EXPECT_TRUE(slow.bot.continueTaken) << "scene " << scene;
  }
}

// In fall mode a row's walls are known as soon as the row comes into view, well before the
// ball is headed for one of them: the time the level gives is counted from then, not from
// the bot's own late guess of where a bounce goes (which left a few tenths of a second).
TEST_F(BotTest, FallCountsTheDecisionFromTheRowComingIntoView) {
  const app::RunOutcome run = app::RunLevelOnce({45, 11, false, 0.3f});  // level 37, where a bounce leaves 0.2 s
  ASSERT_TRUE(run.won);
  EXPECT_GE(run.bot.contacts, 8);
  EXPECT_GE(run.bot.shortestDecision, 0.6f);
}

// With one pointer it mixes orange, purple and green by tapping one button after another:
// in six colours it wins where the game mixes taps, and loses where the player has turned
// tap mixing off (a chord of keys would have won there too).
TEST_F(BotTest, OnePointerWinsInSixColoursByMixingTaps) {
  struct Case {
    PlayerSettings::TapMixing tapMixing;
    bool wins;
  };
  for (const Case c : {Case{PlayerSettings::TapMixing::mouse, true}, Case{PlayerSettings::TapMixing::off, false}}) {
    SCOPED_TRACE(c.wins ? "tap mixing on" : "tap mixing off");
    engine::Engine::Reset();
    engine::Input::Reset();
    PlayerSettings::Current().tapMixing = c.tapMixing;
    content::SceneOptions options;
    options.ads = "ready";
    content::RegisterScenes(options);
    app::MakeBot(app::Bot::kDefaultReactionSeconds, /*onePointer=*/true);
    Game::colorMode = MyFunctions::Mode::colors6;
    engine::SceneManager::LoadScene(9);
    bool mixed = false;
    std::string outcome;
    for (int f = 0; f < 6000 && outcome.rfind("won", 0) != 0 && outcome.rfind("lost", 0) != 0; ++f) {
      Step();
      if (Ball* ball = engine::FindFirst<Ball>(); ball && ball->code() >= 3 && ball->code() <= 5) mixed = true;
      outcome = content::DescribeOutcome();
    }
    EXPECT_EQ(outcome.rfind(c.wins ? "won" : "lost", 0), 0u) << outcome;
    EXPECT_EQ(mixed, c.wins);
  }
}

// It sees what a player sees: nothing of the game's own switch or choice of target.
TEST(BotSource, NeverReadsTheAutoPlaySwitchOrTheTarget) {
  for (const char* file : {"/app/Bot.cpp", "/app/Bot.h"}) {
    std::ifstream in(std::string(HUEBOUND_SOURCE_DIR) + file);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << file;
    for (const char* name : {"autoPlay", "AutoPlay", "wallSelect", "walls["})
      EXPECT_EQ(text.str().find(name), std::string::npos) << file << " mentions " << name;
  }
}

std::string RunGame(const std::string& args) {
  char dir[] = "/tmp/huebound-bot-XXXXXX";
  const std::string cmd = std::string(HUEBOUND_EXE) + " --headless --data-dir " + mkdtemp(dir) + " " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 256> buf{};
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  if (p) pclose(p);
  return out;
}

TEST(BotProgram, PlaysFromTheCommandLineAtTheReactionGiven) {
  EXPECT_EQ(RunGame("--scene 9 --frames 3000 --bot").rfind("won", 0), 0u);
  EXPECT_EQ(RunGame("--scene 9 --frames 3000 --bot 250").rfind("won", 0), 0u);
  EXPECT_EQ(RunGame("--scene 9 --frames 3000 --bot 2500").rfind("lost", 0), 0u);
  EXPECT_EQ(RunGame("--scene 9 --frames 3000 --bot-one-pointer").rfind("won", 0), 0u);
}

}  // namespace
