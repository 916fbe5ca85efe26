// The daily run's calendar, seed and records: dates as the command line gives them, the
// seed every build must agree on, the streak of days played and the bests kept per day in
// a file of their own that survives a restart.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "save_fixture.h"
#include "state/DailyRun.h"
#include "state/Mode.h"
#include "state/SceneIndex.h"

namespace {

using MyFunctions::Mode;

class DailyRunRecords : public SaveStoreTest {
 public:
  void SetUp() override {
    SaveStoreTest::SetUp();
    DailyRun::ResetStatics();
  }
  void TearDown() override {
    DailyRun::ResetStatics();
    SaveStoreTest::TearDown();
  }
  // A daily run of the mode opened and started on the date, as the endless select does.
  static void Play(const char* date, int gameMode = Mode::jump) {
    DailyRun::SetToday(DailyRun::ParseDate(date));
    DailyRun::Begin(gameMode);
    DailyRun::SceneStarted(DailyRun::scene());
  }
  // A new process: what the file holds, read again.
  static void Restart(const char* today) {
    DailyRun::ResetStatics();
    DailyRun::Load();
    DailyRun::SetToday(DailyRun::ParseDate(today));
  }
};

TEST(DailyRunCalendar, DatesParseOnlyWhenTheyExist) {
  struct Case {
    const char* text;
    std::optional<int> day;
  };
  const Case cases[] = {
      {"1970-01-01", std::nullopt},  // before the daily runs' calendar
      {"2000-01-01", 10957},
      {"2024-02-29", 19782},  // a leap day
      {"2027-01-04", 20822},
      {"9999-12-31", 2932896},
      {"2027-02-29", std::nullopt},
      {"2100-02-29", std::nullopt},  // a century is no leap year
      {"2027-13-01", std::nullopt},
      {"2027-00-10", std::nullopt},
      {"2027-1-4", std::nullopt},
      {"2027-01-04 ", std::nullopt},
      {"+027-01-04", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DailyRun::ParseDate(c.text), c.day) << c.text;
    if (c.day) {
      EXPECT_EQ(DailyRun::DateText(*c.day), c.text);
    }
  }
}

// The seed is part of what every player shares: it may never change with the build, the
// platform or the locale. These values are the daily runs of 2027-01-04 and the day after.
TEST(DailyRunCalendar, SeedIsFixedByDayAndModeAlone) {
  const int day = *DailyRun::ParseDate("2027-01-04");
  EXPECT_EQ(DailyRun::Seed(day, Mode::jump), 1382075009278354844ull);
  EXPECT_EQ(DailyRun::Seed(day + 1, Mode::jump), 8559839249025827928ull);
  std::vector<uint64_t> seeds;
  for (int d : {day, day + 1})
    for (int mode : {Mode::jump, Mode::inBox, Mode::cannon, Mode::fall}) seeds.push_back(DailyRun::Seed(d, mode));
  std::sort(seeds.begin(), seeds.end());
  EXPECT_EQ(std::unique(seeds.begin(), seeds.end()), seeds.end()) << "two daily runs share a seed";
}

TEST(DailyRunCalendar, NextRunIsAtTheNextUtcMidnight) {
  DailyRun::ResetStatics();
  const long long midnight = 20822LL * DailyRun::secondsPerDay;
  for (auto [now, left] : std::vector<std::pair<long long, long long>>{
           {midnight, 86400}, {midnight + 1, 86399}, {midnight + 86399, 1}, {midnight + 4 * 3600 + 38 * 60, 69720}}) {
    DailyRun::clock = [now = now] { return now; };
    EXPECT_EQ(DailyRun::secondsUntilNext(), left) << now;
    EXPECT_EQ(DailyRun::today(), 20822);
  }
  DailyRun::ResetStatics();
}

TEST_F(DailyRunRecords, StreakCountsDaysPlayedInARow) {
  struct Case {
    std::vector<const char*> played;
    const char* today;
    int streak;
  };
  const Case cases[] = {
      {{"2027-01-04"}, "2027-01-04", 1},
      {{"2027-01-04", "2027-01-05"}, "2027-01-05", 2},
      {{"2027-01-04", "2027-01-04", "2027-01-04"}, "2027-01-04", 1},  // a day played twice counts once
      {{"2027-01-04", "2027-01-05", "2027-01-05"}, "2027-01-05", 2},
      {{"2027-01-03", "2027-01-04", "2027-01-06"}, "2027-01-06", 1},  // a gap starts again
      {{"2027-01-04", "2027-01-05"}, "2027-01-06", 2},  // today not played yet: the streak still stands
      {{"2027-01-04", "2027-01-05"}, "2027-01-07", 0},  // a day missed
      {{"2027-02-28", "2027-03-01"}, "2027-03-01", 2},  // across a month's end
      {{"2027-01-05", "2027-01-04"}, "2027-01-05", 1},  // a clock put back counts nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("played up to ") + c.played.back() + ", today " + c.today);
    DailyRun::ResetStatics();
    std::filesystem::remove(dir / "saveDaily");
    // Any mode's daily run counts for the day.
    int mode = Mode::jump;
    for (const char* date : c.played) {
      Play(date, mode);
      mode = mode % Mode::fall + 1;
    }
    Restart(c.today);
    EXPECT_EQ(DailyRun::streak(), c.streak);
  }
}

TEST_F(DailyRunRecords, BestIsKeptPerModeAndDay) {
  Play("2027-01-04", Mode::cannon);
  EXPECT_TRUE(DailyRun::Record(120));
  EXPECT_FALSE(DailyRun::Record(80));  // a worse run keeps the best
  DailyRun::SaveHeld();
  EXPECT_TRUE(DailyRun::isBest(120));
  EXPECT_FALSE(DailyRun::isBest(119));
  Restart("2027-01-04");
  EXPECT_EQ(DailyRun::best(Mode::cannon), 120);
  EXPECT_EQ(DailyRun::best(Mode::jump), 0);
  EXPECT_EQ(DailyRun::streak(), 1);

  // The next day starts from nothing, and its first run replaces yesterday's best.
  Restart("2027-01-05");
  EXPECT_EQ(DailyRun::best(Mode::cannon), 0);
  Play("2027-01-05", Mode::cannon);
  EXPECT_TRUE(DailyRun::isBest(1));
  DailyRun::Record(30);
  DailyRun::SaveHeld();
  Restart("2027-01-05");
  EXPECT_EQ(DailyRun::best(Mode::cannon), 30);
  EXPECT_EQ(DailyRun::streak(), 2);

  // Outside a daily run nothing is recorded.
  DailyRun::End();
  EXPECT_FALSE(DailyRun::Record(999));
  DailyRun::SaveHeld();
  Restart("2027-01-05");
  EXPECT_EQ(DailyRun::best(Mode::cannon), 30);
}

TEST_F(DailyRunRecords, MissingOrDamagedFileIsAFreshStart) {
  DailyRun::Load();
  EXPECT_EQ(DailyRun::streak(), 0);
  std::ofstream(dir / "saveDaily") << "not a save file";
  Restart("2027-01-04");
  EXPECT_EQ(DailyRun::streak(), 0);
  Play("2027-01-04");
  Restart("2027-01-04");
  EXPECT_EQ(DailyRun::streak(), 1);
}

TEST_F(DailyRunRecords, AnotherSceneEndsTheRun) {
  Play("2027-01-04", Mode::fall);
  EXPECT_EQ(DailyRun::scene(), SceneIndex::endlessFall);
  DailyRun::SceneStarted(SceneIndex::endlessFall);  // played again: still today's run
  EXPECT_TRUE(DailyRun::active());
  DailyRun::SceneStarted(SceneIndex::endlessSelect);
  EXPECT_FALSE(DailyRun::active());
  EXPECT_EQ(DailyRun::scene(), 0);
}

}  // namespace
