#pragma once
// The daily run: each UTC day, every endless mode has one run whose draws (the walls, their
// colours, the targets) start from a seed made of the date alone, so every player on every
// build meets the same walls that day. Its records live apart from the free endless
// records: today's best per mode and the streak of days played in a row, in one save file
// of their own ("saveDaily", written whole, so a kill never leaves a best paired with the
// wrong day). A data directory without it starts the daily records afresh and nothing else.
//
// Days are whole days since 1970-01-01 (UTC), in integer arithmetic only, so the seed and
// the date agree on every platform and in every locale.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class DailyRun {
 public:
  // The calendar the daily run accepts: years 2000 to 9999. Day 0 (1970) is never a run's,
  // which lets the save file's 0 mean "never played".
  static constexpr int firstYear = 2000, lastYear = 9999;
  static constexpr long long secondsPerDay = 86400;

  // Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
  static int DayNumber(int year, int month, int day);
  // "2027-01-04" (exactly so, zero-padded) as its day number; nullopt for anything else,
  // a date that does not exist (2027-02-29) or one outside the years above.
  static std::optional<int> ParseDate(std::string_view text);
  // The day as "2027-01-04".
  static std::string DateText(int day);
  // The seed of a mode's daily run on a day: the same integers on every build.
  static uint64_t Seed(int day, int gameMode);

  // Today's day number: the one --today set, else the UTC date of the clock.
  static int today();
  static void SetToday(std::optional<int> day);
  // Seconds until the next daily run (the clock's next UTC midnight), 1 to secondsPerDay.
  static long long secondsUntilNext();
  // Seconds since 1970 (UTC) by the system clock; tests set their own.
  static inline std::function<long long()> clock;

  // The run being played: its game mode (0 for a free run) and the day it belongs to, kept
  // from its start so a run across midnight stays yesterday's.
  static inline int gameMode = 0;
  static inline int day = 0;
  static bool active() { return gameMode != 0; }
  // The build index of the endless scene of the run being played (0 when none).
  static int scene();
  // Chooses today's run of the game mode (1 to 4) and puts the random generator at its
  // seed; the scene is the caller's to load. A mode out of range chooses nothing.
  static void Begin(int gameMode);
  // The run's seed again, for the same run once more ("Play again"). The scene's builder
  // seeds it too (so nothing drawn on the way changes the walls); seeding before the load
  // as well lets a recording of the run, which notes the generator as a load begins, play
  // back without knowing it was a daily run.
  static void Reseed();
  static void End();
  // Every scene's start: the run's own scene counts its day as played (after the progress
  // has loaded, so the count joins what the file holds); any other scene ends the run.
  static void SceneStarted(int buildIndex);

  // Today's best of a mode (0 when it has no run today).
  static long long best(int gameMode);
  // Days played in a row up to today: 0 when neither today nor yesterday was played.
  static int streak();
  // The best of the run being played, when score beats it; true then. Nothing in a free
  // run. Held to be saved (SaveHeld) as the Game holds the free record back: a run beats
  // its best on almost every hit. The file holds 32-bit integers: a larger score is kept
  // as the largest.
  static bool Record(long long score);
  // Writes a best that Record holds back, if any.
  static void SaveHeld();
  // Whether score reaches the run's best (equal counts), as Game::isHighestScore does.
  static bool isBest(long long score);

  // Reads the records from the save store (the Game does, with the rest of the progress).
  static void Load();
  static void ResetStatics();

 private:
  static void CountPlayed(int day);
  static void Save();
};
