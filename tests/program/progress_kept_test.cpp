// The game as a player runs it, when its progress cannot be kept: a full disk (a small
// tmpfs, mounted in a namespace of the test's own) and two copies of the game on one data
// directory, each a real process. What the screen says is read from --dump-ui; what was
// kept, with huebound-save.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "support/UiDump.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class ProgressKeptRunTest : public testing_support::UiDumpTest {
 protected:
  std::string data() const { return dir + "/data"; }
  std::string Game(const std::string& flags) const {
    return std::string(HUEBOUND_EXE) + " --headless --data-dir '" + data() + "' --device-id " + kDevice + " " + flags;
  }
  std::string Tool(const std::string& args) const {
    return std::string(HUEBOUND_BINARY_DIR) + "/huebound-save " + args + " --device-id " + kDevice;
  }
  // The saved value of a key, read as support would.
  json Saved(const std::string& key) const {
    const std::string out = dir + "/value.json";
    const std::string cmd = Tool("read --dir '" + data() + "' --key " + key) + " > '" + out + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return nullptr;
    std::ifstream in(out);
    return json::parse(in, nullptr, false);
  }
  static bool Shows(const json& dump, const std::string& text) {
    for (const json& item : dump["items"])
      if (item["text"] == text) return true;
    return false;
  }
  static std::string Notice(const json& dump) {
    const json* item = Item(dump, "Storage notice");
    return item ? (*item)["text"].get<std::string>() : "";
  }
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(data())) {
      if (e.is_directory()) continue;  // the best runs' folder, beside the saves
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Whether some process holds the data directory's lock, as the game takes it.
  bool DirectoryHeld() const {
    const int fd = open(data().c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return !free;
  }
  // Starts a command in the background; its process id.
  static pid_t Start(const std::string& cmd) {
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  template <class F>
  static bool WaitFor(F condition, int milliseconds = 20000) {
    for (int i = 0; i < milliseconds && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
  }
};

// Level 1 under auto-play is won at frame 1100; its result shows from then on.
constexpr int kWonFrames = 1200;

TEST_F(ProgressKeptRunTest, AFullDiskIsToldOnScreenAndNothingSavedIsLostOrChanged) {
  fs::create_directories(data());
  const std::string keep = dir + "/kept";
  const std::string dump = dir + "/ui.json";
  // All in one shell inside a mount namespace of its own, where the tmpfs lives: progress
  // saved first, the disk filled up, the game started (the notice read at frame 5) and a
  // level won, then room made and the game started once more.
  const std::string script =
      "set -e; mount -t tmpfs -o size=64k tmpfs '" + data() + "' || exit 77; " +
      Tool("write --dir '" + data() + "' --key saveCoins --json 150") + "; " +
      Tool("write --dir '" + data() + "' --key saveStars --json '[4,2]'") + "; " +
      "mkdir '" + keep + "' '" + keep + "/before' '" + keep + "/after'; " +
      "cp -a '" + data() + "/.' '" + keep + "/before/'; " +
      "cat /dev/zero > '" + data() + "/filler' 2>/dev/null || true; " +
      Game("--scene 9 --frames 5 --dump-ui '" + dump + ".start'") + "; " +
      Game("--scene 9 --autoplay --frames " + std::to_string(kWonFrames) + " --dump-ui '" + dump + ".won'") +
      " > '" + keep + "/won.out' 2>/dev/null; " +
      "rm '" + data() + "/filler'; cp -a '" + data() + "/.' '" + keep + "/after/'; " +
      Game("--scene 9 --frames 5 --dump-ui '" + dump + ".room'");
  const int code = Run("unshare --user --map-root-user --mount sh -c \"" + script + "\"");
  if (code == 77 || code == 127 || !fs::exists(keep)) GTEST_SKIP() << "no tmpfs can be mounted here";
  ASSERT_EQ(code, 0) << "every run exits 0";

  const json start = json::parse(std::ifstream(dump + ".start"), nullptr, false);
  EXPECT_EQ(Notice(start), "Progress could not be saved: the disk is full");
  const json won = json::parse(std::ifstream(dump + ".won"), nullptr, false);
  EXPECT_EQ(ReadText(keep + "/won.out").rfind("won", 0), 0u) << "the level is won and shown as ever";
  EXPECT_TRUE(Shows(won, "Level complete"));
  for (const char* key : {"saveCoins", "saveStars"})
    EXPECT_EQ(ReadText(keep + "/after/" + key), ReadText(keep + "/before/" + key)) << key << " was changed";
  EXPECT_FALSE(fs::exists(keep + "/after/saveFaces")) << "a full disk took no new file either";
  const json room = json::parse(std::ifstream(dump + ".room"), nullptr, false);
  EXPECT_EQ(Notice(room), "") << "with room again, nothing to tell";
}

TEST_F(ProgressKeptRunTest, ASecondCopyTellsThePlayerAndKeepsItsWinOnceTheFirstHasEnded) {
  Save("saveCoins", "100");
  Save("saveStars", "[4,0,3]");  // the first copy's: level 2 in three colours
  const pid_t first = Start(Game("--scene 1 --frames 100000000") + " >/dev/null 2>&1");
  // Held, and its start-up saves written (the equipped face is the last of them).
  ASSERT_TRUE(WaitFor([this] { return DirectoryHeld() && fs::exists(data() + "/saveCurrentFaces"); }))
      << "the first copy never took the directory";
  const auto filesOfTheFirst = Files();

  const json dump = Dump(9);
  EXPECT_EQ(Notice(dump), "Progress is not being kept: the game is open in another window");

  const std::string log = dir + "/second.log";
  const pid_t second = Start(Game("--scene 9 --autoplay --frames 20000") + " >/dev/null 2>'" + log + "'");
  ASSERT_TRUE(WaitFor([&] { return ReadText(log).find("Another copy of the game is using") != std::string::npos; }));
  EXPECT_EQ(Files(), filesOfTheFirst) << "the second copy wrote over the first one's progress";
  kill(-first, SIGKILL);  // the first copy ends as abruptly as it can
  Wait(first);
  EXPECT_EQ(Wait(second), 0);

  const json stars = Saved("saveStars");
  ASSERT_TRUE(stars.is_array() && stars.size() > 2) << stars;
  EXPECT_GE(stars[1].get<int>(), 1) << "the second copy's win";
  EXPECT_EQ(stars[2], 3) << "the first copy's level 2 kept";
  EXPECT_GT(Saved("saveCoins").get<int>(), 100) << "the second copy's coins added to the first's";
}

}  // namespace
