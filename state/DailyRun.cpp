#include "state/DailyRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "state/SaveStore.h"
#include "state/SceneIndex.h"

namespace {
constexpr const char* keyDaily = "saveDaily";
constexpr int noOfModes = 4;

// The save file's integers: the streak (the last day played and the days in a row up to
// it), then per game mode 1 to 4 the day of its best and that best.
constexpr int lastPlayedSlot = 0, streakSlot = 1;
constexpr int DaySlot(int gameMode) { return 2 * gameMode; }
constexpr int BestSlot(int gameMode) { return 2 * gameMode + 1; }
constexpr int recordSlots = BestSlot(noOfModes) + 1;

std::vector<int>& Records() {
  static std::vector<int> records(recordSlots, 0);
  return records;
}
bool& Held() {
  static bool held = false;
  return held;
}
std::optional<int>& TodaySet() {
  static std::optional<int> day;
  return day;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Floor division, so the clock's seconds before 1970 still fall on the right day.
long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

long long Now() {
  if (DailyRun::clock) return DailyRun::clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A finaliser of a 64-bit mix (splitmix64): neighbouring days and modes give unrelated seeds.
uint64_t Mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

bool ModeInRange(int gameMode) { return gameMode >= 1 && gameMode <= noOfModes; }
}  // namespace

const engine::StaticsReset resetDailyRun(DailyRun::ResetStatics);

// Days from the civil date by whole eras of 400 years (146097 days), so no step needs
// floating point or a table of years.
int DailyRun::DayNumber(int year, int month, int day) {
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::optional<int> DailyRun::ParseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](size_t from, size_t length) -> std::optional<int> {
    int v = 0;
    for (size_t i = from; i < from + length; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
  if (!year || !month || !day || *year < firstYear || *year > lastYear || *month < 1 || *month > 12 || *day < 1 ||
      *day > DaysInMonth(*year, *month))
    return std::nullopt;
  return DayNumber(*year, *month, *day);
}

std::string DailyRun::DateText(int day) {
  // The inverse of DayNumber, by the same eras.
  const int z = day + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int dayOfEra = z - era * 146097;
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int mp = (5 * dayOfYear + 2) / 153;
  const int d = dayOfYear - (153 * mp + 2) / 5 + 1;
  const int m = mp < 10 ? mp + 3 : mp - 9;
  const int y = yearOfEra + era * 400 + (m <= 2 ? 1 : 0);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

uint64_t DailyRun::Seed(int day, int gameMode) {
  return Mix(Mix(static_cast<uint64_t>(static_cast<int64_t>(day))) ^ static_cast<uint64_t>(gameMode));
}

int DailyRun::today() {
  if (TodaySet()) return *TodaySet();
  return static_cast<int>(FloorDiv(Now(), secondsPerDay));
}

void DailyRun::SetToday(std::optional<int> day) { TodaySet() = day; }

long long DailyRun::secondsUntilNext() {
  const long long now = Now();
  return secondsPerDay - (now - FloorDiv(now, secondsPerDay) * secondsPerDay);
}

int DailyRun::scene() { return active() ? SceneIndex::endlessJump + gameMode - 1 : 0; }

void DailyRun::Begin(int mode) {
  if (!ModeInRange(mode)) return;
  gameMode = mode;
  day = today();
  Reseed();
}

void DailyRun::Reseed() {
  if (active()) engine::Random::InitState(Seed(day, gameMode));
}

void DailyRun::End() { gameMode = day = 0; }

void DailyRun::SceneStarted(int buildIndex) {
  if (!active()) return;
  if (buildIndex == scene()) CountPlayed(day);
  else End();
}

long long DailyRun::best(int mode) {
  if (!ModeInRange(mode)) return 0;
  const std::vector<int>& r = Records();
  return r[DaySlot(mode)] == today() ? r[BestSlot(mode)] : 0;
}

int DailyRun::streak() {
  const std::vector<int>& r = Records();
  const int last = r[lastPlayedSlot], t = today();
  return last == t || last == t - 1 ? r[streakSlot] : 0;
}

void DailyRun::CountPlayed(int d) {
  std::vector<int>& r = Records();
  // A day played again counts once; a day before the last one played (a clock put back)
  // leaves the streak as it stands.
  if (r[lastPlayedSlot] >= d) return;
  r[streakSlot] = r[lastPlayedSlot] == d - 1 ? r[streakSlot] + 1 : 1;
  r[lastPlayedSlot] = d;
  Save();
}

bool DailyRun::Record(long long score) {
  if (!active()) return false;
  std::vector<int>& r = Records();
  const int saved = static_cast<int>(std::clamp<long long>(score, 0, std::numeric_limits<int>::max()));
  const bool newDay = r[DaySlot(gameMode)] != day;
  if (newDay && r[DaySlot(gameMode)] > day) return false;  // a later day's best stays
  if (!newDay && saved <= r[BestSlot(gameMode)]) return false;
  r[DaySlot(gameMode)] = day;
  r[BestSlot(gameMode)] = saved;
  Held() = true;
  return true;
}

void DailyRun::SaveHeld() {
  if (Held()) Save();
}

bool DailyRun::isBest(long long score) {
  if (!active()) return false;
  const std::vector<int>& r = Records();
  return r[DaySlot(gameMode)] != day || score >= r[BestSlot(gameMode)];
}

void DailyRun::Load() {
  std::vector<int> loaded = SaveStore::Load(keyDaily, Records());
  // A short (damaged or hand-made) file keeps what it has; negative counts read as none.
  loaded.resize(recordSlots, 0);
  for (int& v : loaded) v = std::max(v, 0);
  Records() = loaded;
}

void DailyRun::Save() {
  SaveStore::Save(keyDaily, Records());
  Held() = false;
}

void DailyRun::ResetStatics() {
  Records().assign(recordSlots, 0);
  Held() = false;
  TodaySet().reset();
  clock = nullptr;
  gameMode = day = 0;
}
