// Progress that cannot be kept, in the game's own scenes as a player meets it: a win whose
// save is refused, and a second copy of the game on the same data directory (two processes).
// The player is told on screen, and what was refused lands once it can.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "content/UiDump.h"
#include "flow/StorageNotice.h"
#include "flow/game_scenes_fixture.h"
#include "state/SaveStore.h"

namespace flow_test {
namespace {

using Storage = engine::Application::Storage;
using Ints = std::vector<int>;

constexpr int kPlayFrames = 60 * 120;  // level 1 under auto-play is won in under 20 s

class ProgressKeptTest : public GameScenesTest {
 protected:
  void SetUp() override {
    sceneOptions.autoplay = true;
    sceneOptions.autostart = true;
    GameScenesTest::SetUp();
    SaveStore::SetBackgroundWrites(true);  // as the game saves
  }
  void TearDown() override {
    SaveStore::SetBackgroundWrites(false);
    SaveStore::UnlockDataDirectory();
    GameScenesTest::TearDown();
  }

  // The notice's sentence as --dump-ui lists it; empty while it does not show.
  static std::string Notice() {
    const nlohmann::json dump = content::DescribeUi();
    for (const auto& item : dump["items"])
      if (item["name"] == "Storage notice") return item["text"];
    return "";
  }
  // Plays the loaded level to its end; true when it was won. The result panel has credited
  // the run's coins and the writer has tried every save made.
  bool Won() {
    const bool won = PlayUntilOver().rfind("won", 0) == 0;
    Step(2);
    SaveStore::Flush();
    Step();
    return won;
  }
  std::string PlayUntilOver() {
    for (int f = 0; f < kPlayFrames; ++f) {
      Step();
      const std::string o = content::DescribeOutcome();
      if (o.rfind("won", 0) == 0 || o.rfind("lost", 0) == 0) return o;
    }
    return content::DescribeOutcome();
  }
  // Long enough for the game to try the store again.
  void WaitForARetry() { Step(static_cast<int>(Game::saveRetrySeconds * 60) + 2); }
  // Every file of the data directory with what it holds.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (e.is_directory()) continue;  // the best runs' folder, beside the saves
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }
  static Ints SavedStars() {
    SaveStore::Flush();
    return SaveStore::Load("saveStars", Ints{});
  }
};

TEST_F(ProgressKeptTest, AWinWhoseSaveIsRefusedSaysSoOnScreenAndLandsOnceTheWayIsClear) {
  const std::filesystem::path stars = dir / "saveStars";
  std::filesystem::create_directory(stars);  // something in the way of the stars' file
  Load(kLevel1);
  ASSERT_TRUE(Won());
  EXPECT_EQ(Notice(), "Progress could not be saved: a folder is in the way of a save file");
  EXPECT_TRUE(Find("WinScreen")->activeInHierarchy()) << "play goes on: the result shows as ever";
  EXPECT_EQ(SavedCoins(), Game::coins()) << "what could be saved was";
  Step(static_cast<int>(StorageNotice::showSeconds * 60) + 2);
  ASSERT_EQ(Notice(), "");
  WaitForARetry();
  EXPECT_EQ(Notice(), "") << "said once: a retry that fails the same way says nothing more";
  EXPECT_TRUE(std::filesystem::is_directory(stars)) << "nothing in the way is removed";

  std::filesystem::remove(stars);
  WaitForARetry();
  const Ints saved = SavedStars();
  ASSERT_GT(saved.size(), 1u);
  EXPECT_GE(saved[1], 1) << "the refused win landed at the next try";
  EXPECT_EQ(engine::Application::storageStatus().state, Storage::kept);
}

// A child process stands in for the copy of the game started first: it takes the directory,
// waits while the second (this process) starts and plays, then wins a level of its own and
// ends. Each step waits for a byte from the other side.
class FirstCopy {
 public:
  explicit FirstCopy(std::function<void()> start, std::function<void()> play) {
    int toChild[2], toParent[2];
    EXPECT_EQ(pipe(toChild), 0);
    EXPECT_EQ(pipe(toParent), 0);
    pid_ = fork();
    if (pid_ == 0) {
      alarm(60);
      close(toChild[1]);
      close(toParent[0]);
      char c = 1;
      start();
      (void)!write(toParent[1], &c, 1);
      (void)!read(toChild[0], &c, 1);
      play();
      (void)!write(toParent[1], &c, 1);
      (void)!read(toChild[0], &c, 1);  // until the parent lets it end
      _exit(0);
    }
    close(toChild[0]);
    close(toParent[1]);
    send_ = toChild[1];
    hear_ = toParent[0];
    Hear();
  }
  ~FirstCopy() { End(); }
  void Play() {
    char c = 1;
    EXPECT_EQ(write(send_, &c, 1), 1);
    Hear();
  }
  void End() {
    if (pid_ <= 0) return;
    close(send_);
    close(hear_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  void Hear() {
    char c = 0;
    EXPECT_EQ(read(hear_, &c, 1), 1);
  }
  pid_t pid_ = -1;
  int send_ = -1, hear_ = -1;
};

TEST_F(ProgressKeptTest, ASecondCopySaysProgressIsNotKeptAndSavesItMergedOnceTheFirstHasEnded) {
  // What the player had before either copy started, from an earlier run.
  Load(kHome);
  Game::coins(100);
  SaveStore::UnlockDataDirectory();
  Restart();

  FirstCopy first(
      [this] {
        Load(kHome);
        SaveStore::Flush();
      },
      [this] {
        Game::currentLevel(2);
        Game::colorMode = 4;
        Game::SetWinStars();
        Game::coins(Game::coins() + 60);
        Step();
        SaveStore::Flush();
      });

  const auto filesOfTheFirst = Files();
  Load(kHome);
  EXPECT_EQ(Notice(), "Progress is not being kept: the game is open in another window");
  EXPECT_EQ(Game::coins(), 100);
  Load(kLevel1);
  ASSERT_TRUE(Won());
  const int earned = Game::coins() - 100;
  ASSERT_GT(earned, 0);
  WaitForARetry();
  EXPECT_EQ(Files(), filesOfTheFirst) << "nothing written over the first copy's progress";

  first.Play();
  first.End();
  WaitForARetry();
  EXPECT_EQ(engine::Application::storageStatus().state, Storage::kept);
  EXPECT_EQ(Notice(), "");
  const Ints saved = SavedStars();
  ASSERT_GT(saved.size(), 2u);
  EXPECT_GE(saved[1], 1) << "this copy's win";
  EXPECT_EQ(saved[2], 4) << "the first copy's win";
  EXPECT_EQ(SavedCoins(), 100 + 60 + earned) << "the coins of both";
  EXPECT_EQ(Game::coins(), SavedCoins()) << "the game plays on from the merged progress";
  EXPECT_EQ(Game::stars[2], 4);
}

}  // namespace
}  // namespace flow_test
