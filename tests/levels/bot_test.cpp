// The bot plays the shipped levels as a player would: through the colour keys, with the
// game's auto-play switch off, winning where its reaction is quicker than the time the level
// gives and losing where it is slower; and from the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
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
#include "engine/app/Input.h"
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

// The person's reactions follow the Hick-Hyman law it states: a median of
// 0.2 s + 0.15 s per bit of log2(n + 1), 0.50 s among three colours and 0.62 s among six,
// with the long tail of slow responses reaction times have (a mean above the median).
TEST(PersonModel, ReactionsFollowTheHickHymanLaw) {
  struct Case {
    int colours;
    double law;  // s
  };
  const app::PersonModel person;
  std::mt19937 random(7);
  for (const Case c : {Case{3, 0.2 + 0.15 * 2.0}, Case{6, 0.2 + 0.15 * 2.807}}) {
    SCOPED_TRACE(c.colours);
    std::vector<float> draws(20001);
    double sum = 0;
    for (float& d : draws) sum += d = person.Draw(c.colours, random);
    std::nth_element(draws.begin(), draws.begin() + draws.size() / 2, draws.end());
    const double median = draws[draws.size() / 2];
    EXPECT_NEAR(median, c.law, 0.01);
    EXPECT_GT(sum / draws.size(), median * 1.02);
    EXPECT_GT(*std::min_element(draws.begin(), draws.end()), 0.0f);
  }
}

// Calibrated on level 1: a person wins it in nearly every seed (98 of 100 at least), and a
// run repeats with its seed. On a level that gives a person little time (level 79, cannon
// shots some 0.6 s apart) it loses some seeds the 300 ms bot wins.
TEST_F(BotTest, APersonWinsLevelOneAndRepeatsWithItsSeed) {
#if defined(__SANITIZE_ADDRESS__)
  const int seeds = 10;
#else
  const int seeds = 100;
#endif
  auto person = [](int scene, unsigned seed) {
    app::LevelRun run{scene, seed, false, std::nullopt};
    run.person = true;
    return app::RunLevelOnce(run);
  };
  int won = 0;
  for (int s = 1; s <= seeds; ++s) won += person(9, s).won;
  EXPECT_GE(won, seeds * 98 / 100);

  int personLost = 0;
  for (unsigned s = 1; s <= 6; ++s) {
    const app::RunOutcome once = person(87, s), again = person(87, s);
    EXPECT_EQ(once.won, again.won) << "seed " << s;
    EXPECT_EQ(once.frames, again.frames) << "seed " << s;
    EXPECT_EQ(once.bot.contacts, again.bot.contacts) << "seed " << s;
    personLost += !once.won;
    EXPECT_TRUE(app::RunLevelOnce({87, s, false, 0.3f}).won) << "seed " << s;
  }
  EXPECT_GE(personLost, 1);
}

// A person presses a mixed colour one key after another: the ball shows one primary of the
// mix for a keystroke's time just before the mix, where the fixed bot's chord lands on one
// frame.
// Whose every press lands beside the button it meant never shows the colour asked for.
TEST_F(BotTest, APersonMixesKeyByKeyAndSlipsToTheNeighbour) {
  struct Case {
    bool person;
    float slipRate;
  };
  for (const Case c : {Case{false, 0}, Case{true, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.person ? (c.slipRate > 0 ? "slipping person" : "person") : "300 ms bot");
    engine::Engine::Reset();
    engine::Input::Reset();
    content::SceneOptions options;
    options.ads = "ready";
    content::RegisterScenes(options);
    app::Bot* bot = c.person ? app::MakePersonBot(3) : app::MakeBot(app::Bot::kDefaultReactionSeconds);
    if (c.person) bot->person->slipRate = c.slipRate;
    Game::colorMode = c.slipRate > 0 ? MyFunctions::Mode::colors3 : MyFunctions::Mode::colors6;
    engine::SceneManager::LoadScene(9);
    int mixes = 0, straightMixes = 0, code = -1, framesInCode = 0;
    std::string outcome;
    for (int f = 0; f < 6000 && outcome.rfind("won", 0) != 0 && outcome.rfind("lost", 0) != 0; ++f) {
      Step();
      Ball* ball = engine::FindFirst<Ball>();
      if (!ball) continue;
      if (ball->code() == code) {
        ++framesInCode;
        continue;
      }
      if (ball->code() >= 3 && ball->code() <= 5) {
        ++mixes;
        // Orange is red and yellow, purple red and blue, green yellow and blue.
        static const int halves[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        const int* h = halves[ball->code() - 3];
        // Pressed a keystroke (0.12 s, 7 frames) before, not kept from the wall before.
        const bool afterAHalf = (code == h[0] || code == h[1]) && framesInCode >= 6 && framesInCode <= 12;
        straightMixes += !afterAHalf;
      }
      code = ball->code();
      framesInCode = 1;
      outcome = content::DescribeOutcome();
    }
    outcome = content::DescribeOutcome();
    if (c.slipRate > 0) {
      EXPECT_EQ(outcome.rfind("lost", 0), 0u) << outcome;
      continue;
    }
    EXPECT_EQ(outcome.rfind("won", 0), 0u) << outcome;
    EXPECT_GE(mixes, 1);
    EXPECT_EQ(straightMixes, c.person ? 0 : mixes);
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
  EXPECT_EQ(RunGame("--scene 9 --frames 3000 --bot person").rfind("won", 0), 0u);
  EXPECT_EQ(RunGame("--scene 9 --frames 3000 --bot person --bot-one-pointer --seed 4").rfind("won", 0), 0u);
}

}  // namespace
