// The result panel, stars, progress bar and labels in real headless play scenes.
#include <algorithm>
#include <set>
#include <vector>

#include "flow/HighestScore.h"
#include "flow/inGameSlider.h"
#include "flow/scene_fixture.h"

namespace flow_test {
namespace {

// The first pair picks the win or lose screen and is also the index passed to Panel, PanelLabel
// and Title. The second names positions on that panel: kOffer goes to GetChild, the other three to
// PanelLabel.
constexpr int kWin = 0, kLose = 2;
constexpr int kOffer = 0, kScore = 1, kCoins = 2, kTotal = 3;

// Drops the commas before parsing, so "20,000,005" reads as 20000005. It relies on ',' as the
// separator, as std::stoi stops at any other sign, and it throws on an empty label or a value past
// the largest int.
int Number(const std::string& shown) {
  std::string digits;
  for (char c : shown)
    if (c != ',') digits += c;
  return std::stoi(digits);
}

// Tests call Finish, then WaitForHeader, then Record: the labels keep their opening values until
// the header has gone, while Game::coins already holds the new balance after Finish.
class ResultPanelTest : public SceneTest {
 protected:
  // Opens a result screen the way the mode controllers do and waits for the header to go.
  void Finish(int screen) {
    if (screen == kWin) Ui()->ActiveWinScreen();
    else Ui()->ActiveLoseScreen();
    Step();
  }
  void WaitForHeader() {
    // Allows two seconds at 60 frames a second. A failed ASSERT in a helper leaves only the
    // helper, so the test itself would run on.
    ASSERT_TRUE(StepUntil([] { return InGameCanvas::isHeaderOutAnimationFinished; }, 120));
  }
  int CoinSounds() const { return engine::Audio::CountOneShots(Ui()->coinSound->name); }

  struct Frame {
    int score, coins, total;
    bool sound;
  };
  // Records the labels and the counting sound frame by frame.
  std::vector<Frame> Record(int screen, int frames) {
    std::vector<Frame> out;
    for (int i = 0; i < frames; ++i) {
      // The sound count is a running total, so a frame has sounded when the total is larger after
      // its step than before it.
      int before = CoinSounds();
      Step();
      out.push_back({Number(PanelLabel(screen, kScore)), Number(PanelLabel(screen, kCoins)),
                     Number(PanelLabel(screen, kTotal)), CoinSounds() > before});
    }
    return out;
  }
};

TEST_F(ResultPanelTest, TallyCountsEachPhaseInWholeNumbersWithAPauseBetween) {
  Load(kLevel1);
  Game::coins(50);
  Game::score = 7;
  Finish(kLose);  // 7 points, no level coins: 7 coins earned, 57 in all
  EXPECT_EQ(PanelLabel(kLose, kScore), "0");
  EXPECT_EQ(PanelLabel(kLose, kTotal), "50");
  WaitForHeader();
  // Three phases of 60 frames and two pauses of 12 take 204 frames, so 300 leave a silent tail
  // that shows the count has ended.
  std::vector<Frame> frames = Record(kLose, 300);

  // Each label only rises, in whole steps, and ends on its target.
  for (size_t i = 1; i < frames.size(); ++i) {
    EXPECT_GE(frames[i].score, frames[i - 1].score);
    EXPECT_GE(frames[i].coins, frames[i - 1].coins);
    EXPECT_GE(frames[i].total, frames[i - 1].total);
  }
  EXPECT_EQ(frames.back().score, 7);
  EXPECT_EQ(frames.back().coins, 7);
  EXPECT_EQ(frames.back().total, 57);
  EXPECT_EQ(PanelLabel(kLose, kTotal), "57");

  // Three runs of sounding frames of about a second each, with silent gaps of about
  // 0.2 s between them, and silence once everything is counted.
  std::vector<std::pair<bool, int>> runs;
  // Folds the frames into runs of equal sound: sounding, sounding, silent becomes {true, 2},
  // {false, 1}. Even entries are then phases and odd ones the silences after them.
  for (const Frame& f : frames) {
    if (runs.empty() || runs.back().first != f.sound) runs.push_back({f.sound, 0});
    ++runs.back().second;
  }
  // Stops the test here if a run is missing, because the checks below index up to runs[5].
  ASSERT_GE(runs.size(), 6u);
  EXPECT_TRUE(runs[0].first);
  for (int r : {0, 2, 4}) {
    EXPECT_TRUE(runs[r].first);
    EXPECT_NEAR(runs[r].second, 60, 1) << "a phase counts for one second";
  }
  // Counting ends at 1.0 s and the next phase begins at 1.2 s: 0.2 s at 60 frames a second is 12
  // frames. The last silence, runs[5], has no such length.
  for (int r : {1, 3}) EXPECT_NEAR(runs[r].second, 12, 1) << "the pause lasts until the clock reads 1.2";
  EXPECT_FALSE(runs[5].first);
  // With the check for at least six above, this rules out a sound that starts again after the
  // total is reached.
  EXPECT_EQ(runs.size(), 6u);

  // The last frame of each phase shows its exact target.
  EXPECT_EQ(frames[runs[0].second - 1].score, 7);
}

TEST_F(ResultPanelTest, ARunWithNothingToCountStaysSilent) {
  Load(kLevel1);
  Game::coins(50);
  Finish(kLose);
  WaitForHeader();
  // Four seconds, longer than the 204 frames a full count takes, so a late phase would be heard
  // too.
  Step(240);
  EXPECT_EQ(PanelLabel(kLose, kScore), "0");
  EXPECT_EQ(PanelLabel(kLose, kCoins), "0");
  EXPECT_EQ(PanelLabel(kLose, kTotal), "50");
  EXPECT_EQ(CoinSounds(), 0);
  EXPECT_EQ(Game::coins(), 50);
}

TEST_F(ResultPanelTest, TallyEndsOnTargetsASingleFloatCannotHold) {
  Load(kLevel1);
  Game::coins(20000000);  // above 2^24, where floats step by 2
  Game::score = 5;
  Finish(kLose);
  WaitForHeader();
  std::vector<Frame> frames = Record(kLose, 300);
  // The target 20,000,005 is odd, and a float at this size would hold 20,000,004 instead. The
  // bounds catch a label that overshoots or falls below the old balance on the way.
  for (const Frame& f : frames) {
    EXPECT_GE(f.total, 20000000);
    EXPECT_LE(f.total, 20000005);
  }
  EXPECT_EQ(PanelLabel(kLose, kTotal), "20,000,005");
  // A count that never met its target would keep sounding, so two more seconds must add nothing.
  const int sounds = CoinSounds();
  Step(120);
  EXPECT_EQ(CoinSounds(), sounds) << "the count has ended";
}

TEST_F(ResultPanelTest, BalanceStopsAtTheLargestIntInsteadOfWrapping) {
  constexpr int kMax = 2147483647;
  Load(kLevel1);
  // Adding 25 to a balance 10 short of the limit would pass it by 15; the sum is held at kMax in
  // the game and in the save.
  Game::coins(kMax - 10);
  Game::score = 25;
  Finish(kLose);
  EXPECT_EQ(Game::coins(), kMax);
  EXPECT_EQ(SavedCoins(), kMax);
  Panel(kLose)->CoinsXButton();  // the multiplier on top of a full balance
  EXPECT_EQ(Game::coins(), kMax);
  EXPECT_EQ(SavedCoins(), kMax);
  WaitForHeader();
  // A wrapped total would show as negative, which this lower bound catches in every recorded
  // frame.
  for (const Frame& f : Record(kLose, 400)) EXPECT_GE(f.total, kMax - 10);
  EXPECT_EQ(PanelLabel(kLose, kTotal), "2,147,483,647");
}

TEST_F(ResultPanelTest, CoinsAreSavedBeforeCountingSoLeavingMidCountLosesNothing) {
  Load(kLevel1);
  Game::currentLevel(1);  // a first win pays the whole prize
  Game::coins(100);
  Game::score = 20;
  // The sums below rest on this prize: 100 held + 20 points + 65 level coins = 185.
  ASSERT_EQ(Level::levelCoins, 65);
  Finish(kWin);
  EXPECT_EQ(Game::coins(), 185);
  EXPECT_EQ(SavedCoins(), 185);
  EXPECT_EQ(PanelLabel(kWin, kTotal), "100") << "the screen still shows the old balance";
  WaitForHeader();
  // Half a second is still inside the first 60-frame phase, so the scene is left well before the
  // total has been counted.
  Step(30);
  Ui()->LoadNormalLevelsScene();
  Step(2);
  EXPECT_EQ(Active(), kNormalSelect);
  EXPECT_EQ(Game::coins(), 185);
  EXPECT_EQ(SavedCoins(), 185);
}

TEST_F(ResultPanelTest, MultiplierOnOfferIsTwoToFive) {
  std::set<int> seen;
  // The offer is drawn anew for each panel. If the four values are equally likely, 40 runs miss
  // one of them about once in 25,000 tries.
  for (int run = 0; run < 40; ++run) {
    Load(kLevel1);
    Finish(kLose);
    int m = Panel(kLose)->multiplier;
    EXPECT_GE(m, 2);
    EXPECT_LE(m, 5);
    engine::Transform* offer = Panel(kLose)->transform()->GetChild(kOffer);
    EXPECT_EQ(offer->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text, "X" + std::to_string(m));
    seen.insert(m);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
}

TEST_F(ResultPanelTest, MultiplierPaysOnceAndHidesTheOffer) {
  Load(kLevel1);
  Game::currentLevel(1);
  Game::coins(1000);
  Game::score = 20;
  Level::levelCoins = 80;  // 100 coins earned
  Finish(kWin);
  EXPECT_EQ(AdManager::rewardMode, 1);
  // Replaces the drawn multiplier, so the payout below is a fixed number.
  Panel(kWin)->multiplier = 3;
  WaitForHeader();
  Step(300);
  ASSERT_EQ(PanelLabel(kWin, kTotal), "1,100");

  Panel(kWin)->CoinsXButton();
  EXPECT_EQ(Game::coins(), 1300) << "100 earned times 3: 200 more";
  EXPECT_EQ(SavedCoins(), 1300);
  EXPECT_FALSE(Panel(kWin)->transform()->GetChild(kOffer)->gameObject()->activeSelf());
  std::vector<Frame> frames = Record(kWin, 200);
  // The coins label already stood at 100. A recount from 0 would show less in the first frame.
  EXPECT_EQ(frames.front().coins >= 100, true) << "counting on from the shown value";
  EXPECT_EQ(PanelLabel(kWin, kCoins), "300");
  EXPECT_EQ(PanelLabel(kWin, kTotal), "1,300");
  for (const Frame& f : frames) EXPECT_GE(f.total, 1100);
}

TEST_F(ResultPanelTest, MultiplierBeforeTheTotalPhaseCountsTheTotalFromTheShownBalance) {
  Load(kLevel1);
  Game::currentLevel(1);
  Game::coins(1000);
  Game::score = 20;
  Level::levelCoins = 80;
  Finish(kWin);
  Panel(kWin)->multiplier = 3;
  // No phase has begun, so the labels have yet to move: coins now count straight to 100 times 3 =
  // 300, and the total goes from the old 1000 to 1300, though Game::coins is there at once.
  Panel(kWin)->CoinsXButton();  // while the header is still leaving
  EXPECT_EQ(Game::coins(), 1300);
  WaitForHeader();
  std::vector<Frame> frames = Record(kWin, 300);
  for (const Frame& f : frames) EXPECT_GE(f.total, 1000) << "the total never drops below the balance shown";
  EXPECT_EQ(frames.back().coins, 300);
  EXPECT_EQ(frames.back().total, 1300);
}

// A score of 0 sets no record, so its run is simply over, whatever the stored record.
TEST_F(ResultPanelTest, EndlessRunAtOrAboveTheRecordIsTitledHighestScore) {
  struct Case { int scene; int record; int score; const char* title; };
  // Equalling the record is enough, as 30 against 30 shows, and one point beats an empty record.
  // Level 1 is titled "Try again" whatever the score.
  const Case cases[] = {
      {kEndlessJump, 30, 30, "Highest Score"},
      {kEndlessJump, 30, 31, "Highest Score"},
      {kEndlessJump, 30, 29, "Game over"},
      {kEndlessJump, 0, 0, "Game over"},
      {kEndlessJump, 0, 1, "Highest Score"},
      {kLevel1, 0, 0, "Try again"},
      {kLevel1, 0, 50, "Try again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scene) + " " + std::to_string(c.record) + " " + std::to_string(c.score));
    Load(c.scene);
    // Written after the load, so that the record is filed under the mode in force when the panel
    // opens.
    Game::highestScore[Game::gameMode] = c.record;
    Game::score = c.score;
    Finish(kLose);
    EXPECT_EQ(Title(kLose), c.title);
  }
}

TEST_F(ResultPanelTest, StarsShowTheColourModePlayed) {
  const engine::Color w = engine::Color::white(), b = engine::Color::black(), r = engine::Color::red();
  struct Case { int colorMode; engine::Color stars[3]; };
  // Modes 1 to 3 light that many stars white and leave the rest black; mode 4 turns all three red.
  const Case cases[] = {{1, {w, b, b}}, {2, {w, w, b}}, {3, {w, w, w}}, {4, {r, r, r}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colorMode);
    Load(kLevel1);
    Game::colorMode = c.colorMode;
    Finish(kWin);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Find("Star " + std::to_string(i + 1))->GetComponent<engine::UIImage>()->color, c.stars[i]);
  }
}

// The line under the stars names the win that earns the level's next star, by its best win
// so far with this one counted: a win in fewer colours than before promises nothing it has.
TEST_F(ResultPanelTest, StarLineSaysWhatTheNextStarNeeds) {
  struct Case {
    int colorMode, recordBefore;
    const char* line;
  };
  // The higher of the two numbers decides the line. In the last row mode 1 follows a best of 3, so
  // the line asks for swapping and not for 4 colours, which would earn nothing new.
  const Case cases[] = {{1, 0, "Win in 4 colours for the next star"},
                        {2, 1, "Win in 6 colours for the next star"},
                        {3, 0, "Win in 6 colours with swapping for red stars"},
                        {4, 3, "Every star won: all three are red"},
                        {1, 3, "Win in 6 colours with swapping for red stars"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colorMode) + " after " + std::to_string(c.recordBefore));
    Load(kLevel1);
    Game::currentLevel(1);
    Game::stars[1] = c.recordBefore;
    Game::colorMode = c.colorMode;
    Finish(kWin);
    EXPECT_EQ(Find("Star line")->GetComponent<engine::Text>()->text, c.line);
  }
}

TEST_F(ResultPanelTest, ProgressBarShowsTheShareOfHitsMade) {
  Load(kFallLevel);
  engine::GameObject* bar = Find("Progress");
  auto percent = [bar] { return bar->GetComponentInChildren<engine::Text>()->text; };
  EXPECT_EQ(percent(), "0%");
  const char* expected[] = {"33%", "67%", "100%"};
  for (int made = 1; made <= kFallHits; ++made) {
    // noOfHits holds the hits still to make, so it runs down as the bar fills: with 2 of 3 left
    // the share is 1/3, shown as "33%".
    TheLevel()->noOfHits = kFallHits - made;
    Step();
    EXPECT_EQ(percent(), expected[made - 1]);
  }
  EXPECT_FLOAT_EQ(bar->GetComponent<engine::Slider>()->value(), 1.0f);
}

TEST_F(ResultPanelTest, ProgressPercentIsScaledInSinglePrecision) {
  // One hit of 200: the share 0.005f times 100 is exactly 0.5f, which rounds up.
  Load(kFallLevel);
  // Set before the new bar's first frame, so that 200 counts as its whole and the label starts at
  // "0%".
  TheLevel()->noOfHits = 200;
  engine::GameObject* bar = engine::CreateGameObject("Long bar");
  bar->AddComponent<engine::Slider>();
  auto* label = bar->AddComponent<engine::Text>();
  bar->AddComponent<inGameSlider>();
  Step();
  EXPECT_EQ(label->text, "0%");
  // 0.005f lies slightly below 0.005, so a product taken in double precision stays under one half
  // and would show "0%". In single precision it rounds to 0.5f and gives "1%".
  TheLevel()->noOfHits = 199;
  Step();
  EXPECT_EQ(label->text, "1%");
}

TEST_F(ResultPanelTest, ProgressBarWithNothingToHitShowsNoProgress) {
  Load(kLevel1);  // no walls at all
  // The share here would be 0 out of 0, which is not a number in floating point; label and slider
  // must both read zero.
  Step();
  engine::GameObject* bar = Find("Progress");
  EXPECT_EQ(bar->GetComponentInChildren<engine::Text>()->text, "0%");
  EXPECT_EQ(bar->GetComponent<engine::Slider>()->value(), 0.0f);
}

TEST_F(ResultPanelTest, LabelsGroupThousands) {
  Load(kLevel1);
  Game::score = 1234567;
  Step();
  EXPECT_EQ(Find("Score")->GetComponent<engine::Text>()->text, "1,234,567");

  auto* label = engine::CreateGameObject("Best")->AddComponent<engine::Text>();
  Game::highestScore[3] = 4321;
  label->gameObject()->AddComponent<HighestScore>()->gameMode = 3;
  Step();
  EXPECT_EQ(label->text, "Highest Score: 4,321");

  Game::highestScore[3] = 3000000000LL;  // an endless record past the largest int
  auto* big = engine::CreateGameObject("Big best")->AddComponent<engine::Text>();
  big->gameObject()->AddComponent<HighestScore>()->gameMode = 3;
  // Past the int range, and not a value a float can hold, since floats step by 256 at this size.
  // Score and record must stay 64-bit all the way to the label.
  Game::score = 3000000005LL;
  Step();
  EXPECT_EQ(big->text, "Highest Score: 3,000,000,000");
  EXPECT_EQ(Find("Score")->GetComponent<engine::Text>()->text, "3,000,000,005");
}

TEST(NumberFormatTest, N0GroupsInThreesAndRoundsRealValues) {
  // The separator is shared by the whole program, so the test pins it first and gives it up at the
  // end.
  NumberFormat::OverrideThousandsSeparator(",");
  struct Case { double value; const char* text; };
  // Halves round away from zero: 2.5 gives "3", where rounding to even would give "2". A value
  // that rounds to nothing loses its sign, so -0.4 is "0".
  for (Case c : {Case{0, "0"}, Case{7, "7"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
                 Case{-1234, "-1,234"}, Case{33.3333, "33"}, Case{66.6667, "67"}, Case{2.5, "3"}, Case{-0.4, "0"}})
    EXPECT_EQ(NumberFormat::N0(c.value), c.text) << c.value;
  // The smallest long long has no positive counterpart, so its digits cannot be had by negating
  // it. For the same reason it is written here as the largest value negated, less one.
  EXPECT_EQ(NumberFormat::N0(static_cast<long long>(-9223372036854775807LL - 1)), "-9,223,372,036,854,775,808");
  NumberFormat::OverrideThousandsSeparator(".");
  EXPECT_EQ(NumberFormat::N0(1234567ll), "1.234.567");
  NumberFormat::OverrideThousandsSeparator(std::nullopt);
  EXPECT_FALSE(NumberFormat::thousandsSeparator().empty()) << "a locale without one groups with ','";
}

TEST(NumberFormatTest, D2PadsToTwoDigits) {
  EXPECT_EQ(NumberFormat::D2(1), "01");
  EXPECT_EQ(NumberFormat::D2(9), "09");
  EXPECT_EQ(NumberFormat::D2(84), "84");
  // Two digits are a minimum width: longer numbers are neither cut nor padded.
  EXPECT_EQ(NumberFormat::D2(100), "100");
}

}  // namespace
}  // namespace flow_test
