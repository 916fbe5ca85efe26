#include "state/Game.h"

#include <algorithm>
#include <limits>

#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "state/DailyRun.h"
#include "state/Mode.h"
#include "state/SaveStore.h"

namespace {
constexpr const char* keyHighestScore = "saveHighestScore";
constexpr const char* keyStars = "saveStars";
constexpr const char* keySliderColorMode = "saveSliderColorMode";
constexpr const char* keyCurrentLevel = "saveCurrentLevel";
constexpr const char* keyCoins = "saveCoins";
constexpr const char* keyFaces = "saveFaces";
constexpr const char* keyCurrentFace = "saveCurrentFaces";  // plural, as the files have it
constexpr const char* keyFirstTimeNormal = "saveFirstTimeNormal";
constexpr const char* keyFirstTimeEndless = "saveFirstTimeEndless";
constexpr const char* keyModeTips = "saveModeTips";  // bool array by game mode

// A repeat win pays this fraction (1 / n) of the level's coins.
constexpr int repeatWinCoinDivisor = 4;

// A stored array keeps the length it was saved with, but the game indexes every slot of its
// own: a shorter one (a damaged or hand-made file) is filled up with the current entries,
// so nothing reads or writes past its end and nothing stored is lost.
template <class T>
std::vector<T> AtLeastAsLong(std::vector<T> loaded, const std::vector<T>& current) {
  for (std::size_t i = loaded.size(); i < current.size(); ++i) loaded.push_back(current[i]);
  return loaded;
}

// A value read from disk is whatever the file held (a hand-edited or damaged one, or one
// from another build): each is brought into the range the game works in as it is loaded,
// so no menu walks pages to a level that does not exist and no count starts negative.
// Level 0 stands for "no level opened yet", as on a fresh start.
int LoadedInRange(int value, int lowest, int highest) { return std::clamp(value, lowest, highest); }
std::vector<int> LoadedInRange(std::vector<int> values, int lowest, int highest) {
  for (int& v : values) v = std::clamp(v, lowest, highest);
  return values;
}
constexpr int noLevelYet = 0;
// Coins and records have no ceiling of their own: only a negative count is out of range.
constexpr int noCount = 0, mostCount = std::numeric_limits<int>::max();

// The records as the file holds them: 32-bit integers, from 0 up to the largest.
std::vector<int> SavedRecords(const std::vector<long long>& records) {
  std::vector<int> saved;
  saved.reserve(records.size());
  for (long long r : records) saved.push_back(static_cast<int>(std::clamp<long long>(r, noCount, mostCount)));
  return saved;
}
}  // namespace

// Back to the start of the process with every engine reset.
const engine::StaticsReset resetGame(Game::ResetStatics);

void Game::sliderColorMode(int value) {
  SliderColorMode = value;
  SaveStore::Save(keySliderColorMode, SliderColorMode);
}

void Game::currentLevel(int value) {
  CurrentLevel = value;
  SaveStore::Save(keyCurrentLevel, CurrentLevel);
}

void Game::coins(int value) {
  Coins = value;
  SaveStore::Save(keyCoins, Coins);
}

int Game::SaturatedCoins(long long sum) {
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

void Game::currentFace(int value) {
  CurrentFace = value;
  SaveStore::Save(keyCurrentFace, CurrentFace);
}

// Only the first Game ever loads progress: a later copy destroys itself here. It loads as it
// wakes, not at its start-up: a scene's objects wake before its first picture and start only
// in the frame after, and what a scene shows from its first picture (the equipped face on
// home's ball) is woken after its Game.
void Game::Awake() {
  if (!engine::KeepFirstAcrossLoads(this)) return;
  SaveStore::encode = true;
  // Composed here each run and never stored.
  SaveStore::password = SaveStore::ComposePassword(engine::Application::deviceUniqueIdentifier());
  // How a second copy's progress joins the first's once it may save: stars, records, faces
  // and the tips seen only grow, coins are earned and spent; the rest are choices (the level,
  // the face, the colour mode) and the first-time flags, which only ever turn false.
  for (const char* key : {keyHighestScore, keyStars, keyFaces, keyModeTips})
    SaveStore::SetMerge(key, SaveStore::Merge::most);
  SaveStore::SetMerge(keyCoins, SaveStore::Merge::balance);
  // Before the first load: a second copy of the game learns here that it must hold its saves.
  SaveStore::LockDataDirectory();
  LoadProgress();
  StartCoroutine(KeepSaving());
}

void Game::LoadProgress() {
  LoadAll();
  // Slot 0 is a fully starred "level 0" before level 1, and face 0 is always owned; both
  // reach storage with the next save of their array.
  stars[0] = noOfStars;
  faces[0] = true;
}

engine::Routine Game::KeepSaving() {
  for (;;) {
    co_await engine::WaitForSecondsRealtime{saveRetrySeconds};
    if (SaveStore::Retry()) LoadProgress();
  }
}

void Game::Update() {
  if (engine::Input::focusLostThisFrame()) {
    SaveRecordNow();
    return;
  }
  if (recordHeld && engine::Time::unscaledTime - recordHeldSince >= recordSaveSeconds) SaveRecord();
  SaveStore::DeliverLogs();
}

void Game::LoadAll() {
  using MyFunctions::Mode;
  const std::vector<int> records =
      LoadedInRange(SaveStore::Load(keyHighestScore, SavedRecords(highestScore)), noCount, mostCount);
  highestScore = AtLeastAsLong(std::vector<long long>(records.begin(), records.end()), highestScore);
  stars = LoadedInRange(AtLeastAsLong(SaveStore::Load(keyStars, stars), stars), 0, noOfStars);
  sliderColorMode(LoadedInRange(SaveStore::Load(keySliderColorMode, SliderColorMode), Mode::colors3, Mode::colors6Swap));
  currentLevel(LoadedInRange(SaveStore::Load(keyCurrentLevel, CurrentLevel), noLevelYet, noOfLevels));
  coins(LoadedInRange(SaveStore::Load(keyCoins, Coins), noCount, mostCount));
  faces = AtLeastAsLong(SaveStore::Load(keyFaces, faces), faces);
  currentFace(LoadedInRange(SaveStore::Load(keyCurrentFace, CurrentFace), 0, noOfFaces - 1));
  isFirstTimeNormal = SaveStore::Load(keyFirstTimeNormal, isFirstTimeNormal);
  isFirstTimeEndless = SaveStore::Load(keyFirstTimeEndless, isFirstTimeEndless);
  modeTipsShown = AtLeastAsLong(SaveStore::Load(keyModeTips, modeTipsShown), modeTipsShown);
  DailyRun::Load();
}

void Game::SetHighestScore() {
  // A daily run's score counts for its day alone, never for the free record.
  if (DailyRun::active()) {
    if (!DailyRun::Record(score)) return;
  } else {
    if (score <= highestScore[gameMode]) return;
    highestScore[gameMode] = score;
    freeRecordHeld = true;
  }
  if (!recordHeld) recordHeldSince = engine::Time::unscaledTime;
  recordHeld = true;
  if (recordSaveSeconds <= 0) SaveRecord();
}

void Game::SaveRecord() {
  if (!recordHeld) return;
  if (freeRecordHeld) SaveStore::Save(keyHighestScore, SavedRecords(highestScore));
  DailyRun::SaveHeld();
  recordHeld = freeRecordHeld = false;
}

void Game::SaveRecordNow() {
  SaveRecord();
  SaveStore::Flush();
}

bool Game::isHighestScore() { return DailyRun::active() ? DailyRun::isBest(score) : score >= highestScore[gameMode]; }

void Game::SetWinStars() {
  const int level = CurrentLevel;
  if (stars[level] >= colorMode) levelCoins /= repeatWinCoinDivisor;
  stars[level] = std::max(stars[level], colorMode);
  SaveStore::Save(keyStars, stars);
}

void Game::UnlockFace() {
  faces[storeFace] = true;
  SaveStore::Save(keyFaces, faces);
}

void Game::SetFirstTimeNormal() {
  isFirstTimeNormal = false;
  SaveStore::Save(keyFirstTimeNormal, false);
}

void Game::SetFirstTimeEndless() {
  isFirstTimeEndless = false;
  SaveStore::Save(keyFirstTimeEndless, false);
}

void Game::SetModeTipShown(int gameMode) {
  if (gameMode < 1 || gameMode >= static_cast<int>(modeTipsShown.size())) return;
  modeTipsShown[gameMode] = true;
  SaveStore::Save(keyModeTips, modeTipsShown);
}

void Game::ResetLevelVariables() {
  oldScore = newScore = tempScore = 0;
  oldCoins = newCoins = tempCoins = 0;
  oldTotal = newTotal = tempTotal = 0;
}

std::string Game::Truncate(std::string_view source, std::size_t length) {
  return SaveStore::Truncate(source, length);
}

void Game::ResetStatics() {
  sceneNoToLoad = 0;
  score = 0;
  scoreIncrement = 5;
  highestScore.assign(noOfModes + 1, 0);
  ResetLevelVariables();
  started = false;
  colorMode = 1;
  gameMode = 1;
  stars.assign(noOfLevels + 1, 0);
  storeCost = 0;
  faces.assign(noOfFaces, false);
  storeFace = 0;
  levelCoins = 0;
  isFirstTimeNormal = true;
  isFirstTimeEndless = true;
  modeTipsShown.assign(noOfModes + 1, false);
  SliderColorMode = 1;
  CurrentLevel = 0;
  Coins = 0;
  CurrentFace = 0;
  recordSaveSeconds = defaultRecordSaveSeconds;
  recordHeld = freeRecordHeld = false;
  recordHeldSince = 0.0f;
}
