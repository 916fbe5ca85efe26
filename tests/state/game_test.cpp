// Game in a real headless scene: start-up order, what a fresh start loads and writes, the
// saving operations, the singleton, and the test controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "playfield/Level.h"
#include "state/Game.h"
#include "state/MyData.h"
#include "state/Mode.h"
#include "state/SaveStore.h"
#include "state/TestMode.h"
#include "support/HeadlessGame.h"

namespace {

using Ints = std::vector<int>;
using Records = std::vector<long long>;
using Bools = std::vector<bool>;
// Twenty characters, but only the first ten, "3f2a9c81d0", enter the save password, so the rest
// has no effect on the files.
constexpr const char* deviceId = "3f2a9c81d0e14b5fa6c7";

// Fixture for a Game in a headless scene with a data directory, a fixed device id and the statics
// reset. A test plants files with SaveAsGame, runs the start-up with StartGame, then checks the
// statics, or the files through SaveStore, Files and Bytes. Files must be planted before StartGame
// if the start-up is to load them.
class GameTest : public testing_support::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    dir = dataDir;
    engine::Application::SetDeviceUniqueIdentifier(std::string(deviceId));
    Game::ResetStatics();
    // Encoding off and a wrong password on purpose: Game's start-up has to set both itself, and a
    // test that passes shows that it did.
    SaveStore::encode = false;
    SaveStore::password = "not the game's";
  }
  void TearDown() override {
    HeadlessGame::TearDown();
    engine::SceneManager::ClearRegistry();
    // Drops the id set in SetUp; together with the reset of the statics it keeps this test's state
    // out of the next one.
    engine::Application::SetDeviceUniqueIdentifier(std::nullopt);
    Game::ResetStatics();
  }

  // Writes a file the way the game's own store does on this device.
  void SaveAsGame(const std::string& key, auto value) {
    // Encoding and password are what Game sets at start-up, so a file written here is readable to
    // it.
    SaveStore::encode = true;
    SaveStore::password = SaveStore::ComposePassword(deviceId);
    SaveStore::Save(key, value);
    // Off again, so that a following StartGame must still turn encoding on. The password stays the
    // composed one, and a test that calls this after the start-up is left with encoding off.
    SaveStore::encode = false;
  }

  Game* StartGame() {
    Game* game = engine::CreateGameObject("Game")->AddComponent<Game>();
    // Adding the component is not enough: the start-up runs in this step, and the statics and
    // files are ready only after it.
    Step();
    return game;
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted to compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Bytes(const std::string& key) const {
    // Binary, because the files are encoded and are compared byte for byte; a file that cannot be
    // opened gives an empty string.
    std::ifstream in(dir / key, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path dir;
};

// Records what the store looked like when an ordinary component started.
struct StoreProbe : engine::Component {
  bool encodeAtStart = false;
  // Three outcomes stay apart: -1 means Start never ran, -2 that Load fell back to its default,
  // and anything else is the stored value.
  int coinsAtStart = -1;
  void Start() override {
    encodeAtStart = SaveStore::encode;
    coinsAtStart = SaveStore::Load("saveCoins", -2);
  }
};

TEST_F(GameTest, FreshStartWritesOnlyTheFourPropertiesAndHasInitialValues) {
  StartGame();
  // The exact list also proves what is not written: stars, faces, records and the first-visit
  // flags have initial values in memory but no file until something saves them.
  EXPECT_EQ(Files(), (std::vector<std::string>{"saveCoins", "saveCurrentFaces", "saveCurrentLevel",
                                               "saveSliderColorMode"}));
  EXPECT_EQ(Game::sliderColorMode(), 1);
  EXPECT_EQ(Game::currentLevel(), 0);
  EXPECT_EQ(Game::coins(), 0);
  EXPECT_EQ(Game::currentFace(), 0);
  // One entry for each index 0 to 84; index 0 holds 4 from the start, even without a file.
  Ints stars(85, 0);
  stars[0] = 4;
  EXPECT_EQ(Game::stars, stars);
  Bools faces(27, false);
  faces[0] = true;
  EXPECT_EQ(Game::faces, faces);
  EXPECT_EQ(Game::highestScore, Records(5, 0));
  EXPECT_TRUE(Game::isFirstTimeNormal);
  EXPECT_TRUE(Game::isFirstTimeEndless);

  // Encrypted under this device's password, which is 10 characters of its id and the
  // build's suffix.
  EXPECT_TRUE(SaveStore::encode);
  EXPECT_EQ(SaveStore::password, std::string("3f2a9c81d0") + HUEBOUND_SAVE_PASSWORD_SUFFIX);
  EXPECT_EQ(Bytes("saveSliderColorMode").size(), 131u);
  // The fallback 0 differs from the expected 1, so an unreadable file cannot pass for a good one.
  EXPECT_EQ(SaveStore::Load("saveSliderColorMode", 0), 1);
}

TEST_F(GameTest, StartsBeforeComponentsCreatedEarlier) {
  SaveAsGame("saveCoins", 321);
  // Both objects are made in one build and the probe comes first, so creation order alone would
  // start it before Game. It must still see encoding on and the stored 321.
  engine::Engine::Get().BeginBuild();
  auto* probe = engine::CreateGameObject("probe")->AddComponent<StoreProbe>();
  engine::CreateGameObject("Game")->AddComponent<Game>();
  engine::Engine::Get().EndBuild();
  Step();
  EXPECT_TRUE(probe->encodeAtStart);
  EXPECT_EQ(probe->coinsAtStart, 321);
}

TEST_F(GameTest, StartLoadsStoredProgressWhole) {
  Ints stars(85, 2);
  stars[84] = 4;
  SaveAsGame("saveHighestScore", Ints{0, 10, 20, 30, 40});
  SaveAsGame("saveStars", stars);
  SaveAsGame("saveSliderColorMode", 3);
  SaveAsGame("saveCurrentLevel", 42);
  SaveAsGame("saveCoins", 1500);
  SaveAsGame("saveFaces", Bools{false, true, true});
  SaveAsGame("saveCurrentFaces", 2);
  SaveAsGame("saveFirstTimeNormal", false);
  SaveAsGame("saveFirstTimeEndless", false);
  StartGame();
  EXPECT_EQ(Game::highestScore, (Records{0, 10, 20, 30, 40}));
  // The file holds 2 at index 0, yet it loads as 4: the start-up sets that entry whatever was
  // stored.
  stars[0] = 4;
  EXPECT_EQ(Game::stars, stars);
  EXPECT_EQ(Game::sliderColorMode(), 3);
  EXPECT_EQ(Game::currentLevel(), 42);
  EXPECT_EQ(Game::coins(), 1500);
  Bools faces(27, false);  // the three stored, face 0 owned, the rest filled up
  faces[0] = faces[1] = faces[2] = true;
  EXPECT_EQ(Game::faces, faces);
  EXPECT_EQ(Game::currentFace(), 2);
  EXPECT_FALSE(Game::isFirstTimeNormal);
  EXPECT_FALSE(Game::isFirstTimeEndless);
}

TEST_F(GameTest, StoredArraysShorterThanTheGamesAreFilledUpAndLongerOnesKept) {
  SaveAsGame("saveStars", Ints(90, 1));
  SaveAsGame("saveFaces", Bools{});
  SaveAsGame("saveHighestScore", Ints{0, 7});
  StartGame();
  Ints stars(90, 1);
  stars[0] = 4;
  EXPECT_EQ(Game::stars, stars) << "a longer array keeps its length";
  Bools faces(27, false);
  faces[0] = true;
  EXPECT_EQ(Game::faces, faces);
  EXPECT_EQ(Game::highestScore, (Records{0, 7, 0, 0, 0}));
  // The mode is the index into the records, here 4. The score 9 beats the 0 filled in there, so
  // the file grows from two entries to five.
  Game::gameMode = MyFunctions::Mode::fall;
  Game::score = 9;
  Game::SetHighestScore();
  Game::SaveRecordNow();
  EXPECT_EQ(SaveStore::Load("saveHighestScore", Ints{}), (Ints{0, 7, 0, 0, 9}));
}

// Whatever a file holds (hand-edited, damaged, from another build), each value comes into
// the range the game works in as it loads: a level 0-84, a colour mode 1-4, a face 0-26,
// stars 0-4 and counts never negative. Values in range come through as they are.
TEST_F(GameTest, LoadedValuesAreBroughtIntoTheirRanges) {
  // The least int is written as a subtraction because 2147483648 does not fit an int, and negating
  // it would give a wider type.
  constexpr int most = 2147483647, least = -2147483647 - 1;
  struct Case {
    const char* key;
    // The getters share their names with the setters that save; this pointer type picks the
    // overload without arguments.
    int (*read)();
    std::vector<std::pair<int, int>> storedToLoaded;
  };
  const Case cases[] = {
      {"saveCurrentLevel", Game::currentLevel, {{most, 84}, {85, 84}, {84, 84}, {1, 1}, {-5, 0}, {least, 0}}},
      {"saveSliderColorMode", Game::sliderColorMode, {{most, 4}, {5, 4}, {3, 3}, {0, 1}, {-5, 1}, {least, 1}}},
      {"saveCurrentFaces", Game::currentFace, {{most, 26}, {100000000, 26}, {27, 26}, {26, 26}, {-5, 0}, {least, 0}}},
      {"saveCoins", Game::coins, {{most, most}, {1500, 1500}, {-5, 0}, {least, 0}}},
  };
  for (const Case& c : cases)
    for (auto [stored, loaded] : c.storedToLoaded) {
      SCOPED_TRACE(std::string(c.key) + " " + std::to_string(stored));
      Game::ResetStatics();
      SaveAsGame(c.key, stored);
      Game* game = StartGame();
      EXPECT_EQ(c.read(), loaded);
      // 12345 is no expected value in the table, so a missing or unreadable file fails here.
      EXPECT_EQ(SaveStore::Load(c.key, 12345), loaded) << "saved back as loaded";
      // Without this the next case's Game would be a second one, which destroys itself and never
      // loads. The step lets the removal take effect.
      engine::Destroy(game->gameObject());
      Step();
    }

  Game::ResetStatics();
  // Each entry is limited by itself: -3 becomes 0, 9 becomes 4, and the entries past the sixth are
  // filled with 0.
  SaveAsGame("saveStars", Ints{4, -3, 9, most, 2, least});
  SaveAsGame("saveHighestScore", Ints{0, -40, most, 7, least});
  StartGame();
  Ints stars{4, 0, 4, 4, 2, 0};
  stars.resize(85, 0);
  EXPECT_EQ(Game::stars, stars);
  EXPECT_EQ(Game::highestScore, (Records{0, 0, most, 7, 0}));
}

TEST_F(GameTest, ProgressFromAnotherDeviceIsIgnored) {
  SaveStore::encode = true;
  // Its first ten characters differ from this device's, so the password differs and the stored 999
  // cannot be read.
  SaveStore::password = SaveStore::ComposePassword("ffffffffffother");
  SaveStore::Save("saveCoins", 999);
  StartGame();
  EXPECT_EQ(Game::coins(), 0);
  EXPECT_EQ(SaveStore::Load("saveCoins", -1), 0);  // rewritten under this device's password
}

TEST_F(GameTest, SecondGameInALoadedSceneDestroysItselfAndNeverLoads) {
  Game* first = StartGame();
  engine::SceneManager::Register(1, "home", [](engine::Scene&) {
    engine::CreateGameObject("Game")->AddComponent<Game>();
  });
  // Puts 77 in memory and in the file; the next line changes only the file to 5, so a copy that
  // loaded would show as 5 coins.
  Game::coins(77);
  SaveAsGame("saveCoins", 5);  // what a second start-up would load
  engine::SceneManager::LoadScene(1);
  Step(3);
  ASSERT_EQ(engine::SceneManager::activeBuildIndex(), 1);
  // The surviving Game is not among the active scene's live objects, though FindAll below still
  // finds it.
  for (const auto& object : engine::SceneManager::GetActiveScene()->objects())
    EXPECT_FALSE(object->alive() && object->name == "Game") << "the copy is still there";
  const auto games = engine::FindAll<Game>();
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0], first);
  EXPECT_EQ(Game::coins(), 77);
}

TEST_F(GameTest, SetWinStarsPaysAQuarterForARepeatWin) {
  StartGame();
  Game::currentLevel(1);
  Game::stars[1] = 3;

  // Level 1 already has 3 stars and this win does not raise them, so the coins are quartered in
  // whole numbers: 65 / 4 = 16.
  Level::levelCoins = 65;
  Game::colorMode = MyFunctions::Mode::colors3;
  Game::SetWinStars();
  EXPECT_EQ(Level::levelCoins, 16);
  EXPECT_EQ(Game::stars[1], 3);

  // The harder colour mode raises the stars from 3 to 4, so this is no repeat and all 260 coins
  // are paid, not 65.
  Level::levelCoins = 260;
  Game::colorMode = MyFunctions::Mode::colors6Swap;
  Game::SetWinStars();
  EXPECT_EQ(Level::levelCoins, 260);
  EXPECT_EQ(Game::stars[1], 4);
  Ints saved = SaveStore::Load("saveStars", Ints{});
  ASSERT_EQ(saved.size(), 85u);
  EXPECT_EQ(saved[0], 4);
  EXPECT_EQ(saved[1], 4);
}

TEST_F(GameTest, EqualScoreIsARecordButNotSaved) {
  StartGame();
  Game::gameMode = MyFunctions::Mode::inBox;
  // Set in memory only, so no record file exists yet and its absence below proves that an equal
  // score wrote nothing.
  Game::highestScore[2] = 40;
  Game::score = 40;
  Game::SetHighestScore();
  Game::SaveRecordNow();
  EXPECT_FALSE(std::filesystem::exists(dir / "saveHighestScore"));
  EXPECT_TRUE(Game::isHighestScore());

  Game::score = 39;
  EXPECT_FALSE(Game::isHighestScore());
  Game::score = 41;
  Game::SetHighestScore();
  Game::SaveRecordNow();
  EXPECT_EQ(SaveStore::Load("saveHighestScore", Ints{}), (Ints{0, 0, 41, 0, 0}));
}

// Records are 64-bit in memory; the file keeps its 32-bit integers, from 0 to the largest.
TEST_F(GameTest, RecordsSaveWithinTheFilesIntegers) {
  SaveAsGame("saveHighestScore", Ints{0, -5, 0, 0, 0});  // a record no run could have set
  StartGame();
  Game::gameMode = MyFunctions::Mode::inBox;
  // Above 2147483647, the largest 32-bit integer: memory keeps the full score while the file is
  // held at that limit instead of wrapping round.
  Game::score = 5000000000LL;
  Game::SetHighestScore();
  Game::SaveRecordNow();
  EXPECT_EQ(Game::highestScore[2], 5000000000LL);
  EXPECT_EQ(SaveStore::Load("saveHighestScore", Ints{}), (Ints{0, 0, 2147483647, 0, 0}));
  Game::score += 5;  // beats the record in memory; the file already holds the largest
  Game::SetHighestScore();
  Game::SaveRecordNow();
  EXPECT_EQ(Game::highestScore[2], 5000000005LL);
  EXPECT_EQ(SaveStore::Load("saveHighestScore", Ints{}), (Ints{0, 0, 2147483647, 0, 0}));
}

TEST_F(GameTest, EveryAssignmentSavesEvenWhenUnchanged) {
  StartGame();
  Game::coins(250);
  const std::string first = Bytes("saveCoins");
  Game::coins(250);
  EXPECT_NE(Bytes("saveCoins"), first);  // a second write, with fresh salt
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 250);
  Game::sliderColorMode(4);
  Game::currentFace(9);
  Game::currentLevel(84);
  EXPECT_EQ(SaveStore::Load("saveSliderColorMode", 0), 4);
  EXPECT_EQ(SaveStore::Load("saveCurrentFaces", 0), 9);
  EXPECT_EQ(SaveStore::Load("saveCurrentLevel", 0), 84);
}

TEST_F(GameTest, FaceAndFirstVisitOperationsSave) {
  Game* game = StartGame();
  // The last of the 27 faces; UnlockFace takes its index from this static, not from an argument.
  Game::storeFace = 26;
  game->UnlockFace();
  const Bools faces = SaveStore::Load("saveFaces", Bools{});
  ASSERT_EQ(faces.size(), 27u);
  EXPECT_TRUE(faces[0]);
  EXPECT_TRUE(faces[26]);
  Game::SetFirstTimeNormal();
  Game::SetFirstTimeEndless();
  EXPECT_FALSE(Game::isFirstTimeNormal);
  // The fallback is true, so false can only come from the file.
  EXPECT_FALSE(SaveStore::Load("saveFirstTimeNormal", true));
  EXPECT_FALSE(SaveStore::Load("saveFirstTimeEndless", true));
}

TEST_F(GameTest, ResetLevelVariablesClearsTheTally) {
  Game::oldScore = Game::newScore = Game::tempScore = 1;
  Game::oldCoins = Game::newCoins = Game::tempCoins = 2;
  Game::oldTotal = Game::newTotal = Game::tempTotal = 3;
  Game::ResetLevelVariables();
  // Two loops, because the scores are long long and the rest int, and a braced list in a range-for
  // needs one type.
  for (long long v : {Game::oldScore, Game::newScore, Game::tempScore}) EXPECT_EQ(v, 0);
  for (int v : {Game::oldCoins, Game::newCoins, Game::tempCoins, Game::oldTotal, Game::newTotal, Game::tempTotal})
    EXPECT_EQ(v, 0);
}

TEST_F(GameTest, TestControlsToggleAutoPlayAndStepSpeedAroundTheCeiling) {
  Game* game = StartGame();
  // The controls are not handed the game, yet they change its fields: they reach it by themselves.
  auto* controls = engine::CreateGameObject("controls")->AddComponent<TestMode>();
  controls->ToggleAutoPlay();
  EXPECT_TRUE(game->autoPlay);
  controls->ToggleAutoPlay();
  EXPECT_FALSE(game->autoPlay);

  // From 7.8 a step of 0.5 goes up to 8.3; from there the same call goes down to 7.8 rather than
  // on to 8.8.
  game->speed = 7.8f;
  controls->PlaySpeed(0.5f);
  EXPECT_FLOAT_EQ(game->speed, 8.3f);
  controls->PlaySpeed(0.5f);
  EXPECT_FLOAT_EQ(game->speed, 7.8f);
}

TEST(MyData, ColourTableByCode) {
  const auto& c = MyFunctions::MyData::colors();
  EXPECT_EQ(c[0], engine::Color(1.0f, 1.0f / 255, 48.0f / 255, 1.0f));
  EXPECT_EQ(c[2], engine::Color::FromBytes(38, 110, 246));
  EXPECT_EQ(c[6], engine::Color::white());
  EXPECT_EQ(MyFunctions::MyData::grayStarColor(), engine::Color(0.2f, 0.2f, 0.2f, 0.5f));
}

// Shorter and empty texts come back whole, so a length beyond the end is allowed.
TEST(GameTruncate, TakesAtMostLengthCharacters) {
  EXPECT_EQ(Game::Truncate("3f2a9c81d0e14b5f", 10), "3f2a9c81d0");
  EXPECT_EQ(Game::Truncate("short", 10), "short");
  EXPECT_EQ(Game::Truncate("", 10), "");
}

}  // namespace
