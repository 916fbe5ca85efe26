#pragma once
// Game: the object that outlives every scene. Its statics are the player's progress and the
// state a play scene hands to the menus and back; as it wakes it switches the save store to
// encrypted files under the device's password and loads all progress, before any other
// component starts and before its scene's first picture. Needs nothing on its object (the
// menu music's audio source sits beside it); the first Game found lives for the whole
// process and later copies destroy themselves.
//
// Four values save themselves whenever they are assigned, read as `Game::coins()` and
// assigned as `Game::coins(value)`: sliderColorMode, currentLevel, coins, currentFace.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class Game : public engine::Component {
 public:
  static constexpr int noOfModes = 4;    // jump, in-box, cannon, fall
  static constexpr int noOfLevels = 84;  // level numbers 1 to 84
  // Level N is the scene with build index N + startNoramlSceneNo.
  static constexpr int startNoramlSceneNo = 8;
  static constexpr int noOfStars = 4;   // one star per colour mode
  static constexpr int noOfFaces = 27;  // face numbers 0 to 26

  // Tuning values the scene may set.
  static constexpr float defaultSpeed = 0.5f, defaultSpeedIncrease = 0.1f;
  float speed = defaultSpeed;                  // base ball speed, added into the ball's speed formula
  float speedIncrease = defaultSpeedIncrease;  // per-level and per-hit speed growth
  bool autoPlay = false;       // the ball takes the colour of any wall before it is judged

  // Process-wide state. Slot 0 of highestScore (per game mode) and of stars (per level
  // number) belongs to no mode or level.
  static inline int sceneNoToLoad = 0;  // build index the ad step opens afterwards
  // Scores and records are 64-bit: an endless run gains points ever faster and passes the
  // largest int within an hour or two, where 64 bits last for centuries of play. The save
  // file keeps its 32-bit integers (SetHighestScore).
  static inline long long score = 0;
  static inline int scoreIncrement = 5;  // points per correct hit
  static inline std::vector<long long> highestScore = std::vector<long long>(noOfModes + 1, 0);
  // Result-panel tally: start value, target value and value shown now.
  static inline long long oldScore = 0, newScore = 0, tempScore = 0;
  static inline int oldCoins = 0, newCoins = 0, tempCoins = 0;
  static inline int oldTotal = 0, newTotal = 0, tempTotal = 0;
  static inline bool started = false;  // a play scene runs and takes colour input
  static inline int colorMode = 1;
  static inline int gameMode = 1;
  static inline std::vector<int> stars = std::vector<int>(noOfLevels + 1, 0);
  static inline int storeCost = 0;
  static inline std::vector<bool> faces = std::vector<bool>(noOfFaces, false);
  static inline int storeFace = 0;  // face about to be bought
  // The coins the current play scene pays on a win: the play field's Level::levelCoins,
  // kept here so a repeat win can cut it.
  static inline int levelCoins = 0;
  static inline bool isFirstTimeNormal = true;
  static inline bool isFirstTimeEndless = true;
  // By game mode: the line on how the mode plays has been shown at its first start (slot 0
  // belongs to no mode).
  static inline std::vector<bool> modeTipsShown = std::vector<bool>(noOfModes + 1, false);

  // The values that save themselves on every assignment, unchanged or not.
  static int sliderColorMode() { return SliderColorMode; }
  static void sliderColorMode(int value);
  static int currentLevel() { return CurrentLevel; }
  static void currentLevel(int value);
  static int coins() { return Coins; }
  static void coins(int value);
  // A coin sum as the balance and the result tally hold it: past the largest int it stays
  // there (and below the smallest, there) instead of wrapping round to the other sign.
  static int SaturatedCoins(long long sum);
  static int currentFace() { return CurrentFace; }
  static void currentFace(int value);

  // Real time between the store's retries: failed saves written again, and in a second copy
  // of the game, the data directory's lock tried (one system call each, when there is any).
  static constexpr float saveRetrySeconds = 3.0f;

  int executionOrder() const override { return executionOrderFirst; }
  void Awake() override;
  // A focus loss may be the last the game hears of the player: whatever is held or queued
  // for the disk lands before the frame goes on. Otherwise writes a record held back long
  // enough and passes on the writer's messages.
  void Update() override;

  // Stores score as the game mode's record when it beats it, to be saved (in a daily run, as
  // that day's best instead: DailyRun). An endless run
  // beats its record on almost every hit, and each save derives a key and waits for the
  // disk, many times the work of the frames between two hits: a record is held back for
  // recordSaveSeconds of real time, then the newest is written (Update; 0 writes each at
  // once). The run's end, a pause, a focus loss and the program's exit write one held back
  // (SaveRecordNow), so only a process killed in mid-run can lose the last of its record. The file
  // holds a 32-bit integer: a record past the largest one is saved as the largest, and none
  // below 0 is ever written.
  static void SetHighestScore();
  static constexpr float defaultRecordSaveSeconds = 60.0f;
  static inline float recordSaveSeconds = defaultRecordSaveSeconds;
  // Writes a record held back, if any, and waits until everything queued has landed: for
  // the moments after which the player may leave the game without a word.
  static void SaveRecordNow();
  // True when score reaches the game mode's record (equal counts), or the day's best in a
  // daily run.
  static bool isHighestScore();
  // Records the win of currentLevel in colorMode; a repeat win in that colour mode or a
  // lower one pays a quarter of the level's coins.
  static void SetWinStars();
  void UnlockFace();
  static void SetFirstTimeNormal();
  static void SetFirstTimeEndless();
  // Marks and saves the game mode's tip as shown; a mode out of range is ignored.
  static void SetModeTipShown(int gameMode);
  static void ResetLevelVariables();
  static std::string Truncate(std::string_view source, std::size_t length);

  // Every static back to its value at process start. Tests only: the game never resets
  // its state as a whole.
  static void ResetStatics();

 private:
  // Start-ups and updates run by ascending order: the Game's come first.
  static constexpr int executionOrderFirst = -1000;

  static void LoadAll();
  // LoadAll, then the two entries every progress has.
  static void LoadProgress();
  // Retries the store's saves every saveRetrySeconds; a copy that takes the data directory
  // over from one that ended loads the merged progress.
  engine::Routine KeepSaving();

  static inline int SliderColorMode = 1;
  static inline int CurrentLevel = 0;
  static inline int Coins = 0;
  static inline int CurrentFace = 0;
  // A record in memory newer than the file's, since this real time.
  static inline bool recordHeld = false;      // a record (free or daily) waits to be saved
  static inline bool freeRecordHeld = false;  // the free record is among what waits
  static inline float recordHeldSince = 0.0f;
  static void SaveRecord();
};
