// huebound-save against the store: what one writes the other reads.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "save_fixture.h"

namespace {

struct ToolRun {
  int code;
  std::string out, err;
};

class SaveToolTest : public SaveStoreTest {
 public:
  ToolRun Tool(const std::string& args) {
    const std::string out = (dir / ".out").string(), err = (dir / ".err").string();
    const std::string command =
        std::string("'") + HUEBOUND_SAVE_TOOL + "' " + args + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ToolRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(".out"), ReadFile(".err")};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
  }
  std::string Dir() const { return "--dir '" + dir.string() + "' "; }
};

TEST_F(SaveToolTest, ToolAndStoreReadEachOthersFiles) {
  const std::string device = "3f2a9c81d0e14b5fa6c7";
  SaveStore::password = SaveStore::ComposePassword(device);

  ToolRun w = Tool("write " + Dir() + "--key saveCoins --json 150 --device-id " + device);
  EXPECT_EQ(w.code, 0) << w.err;
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 150);
  EXPECT_EQ(ReadFile("saveCoins").size(), 131u);

  SaveStore::Save("saveFaces", std::vector<bool>{true, false, true});
  ToolRun r = Tool("read " + Dir() + "--key saveFaces --device-id " + device);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "[true,false,true]\n");

  // The password given outright is the same key.
  r = Tool("read " + Dir() + "--key saveCoins --password '" + SaveStore::password + "'");
  EXPECT_EQ(r.out, "150\n");
}

TEST_F(SaveToolTest, PlainFilesAreBomAndJson) {
  ToolRun w = Tool("write " + Dir() + "--key saveStars --json '[4,0,2]' --plain");
  EXPECT_EQ(w.code, 0) << w.err;
  EXPECT_EQ(ReadFile("saveStars"), "\xEF\xBB\xBF[4,0,2]");
  EXPECT_EQ(Tool("read " + Dir() + "--key saveStars --plain").out, "[4,0,2]\n");
}

TEST_F(SaveToolTest, ListShowsEveryKeyWithItsValueOrUnreadable) {
  SaveStore::password = "pw";
  SaveStore::Save("saveCoins", 7);
  SaveStore::Save("saveHighestScore", std::vector<int>{0, 5, 0, 0, 9});
  WriteFile("saveIsMute", "garbage");
  WriteFile(".saveCoins.tmp", "left by a crash");
  WriteFile("settings.json", "{}");  // the desktop settings live beside the saves
  WriteFile("ads.conf", "game_id=1234567");
  ToolRun l = Tool("list " + Dir() + "--password pw");
  EXPECT_EQ(l.code, 0) << l.err;
  EXPECT_EQ(l.out, "saveCoins\t7\nsaveHighestScore\t[0,5,0,0,9]\nsaveIsMute\tunreadable\n");
}

TEST_F(SaveToolTest, UndecodableOrMissingFileExitsOneWithOneLine) {
  WriteFile("saveCoins", "\xEF\xBB\xBFnot a save");
  for (const char* key : {"saveCoins", "saveNothing"}) {
    ToolRun r = Tool("read " + Dir() + "--key " + key + " --password pw");
    EXPECT_EQ(r.code, 1) << key;
    EXPECT_TRUE(r.out.empty());
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(key), std::string::npos) << r.err;
  }
}

TEST_F(SaveToolTest, BadFlagsGiveUsageAndExitTwo) {
  for (const std::string& args : std::vector<std::string>{
           "", "frob " + Dir(), "read --key k", "read " + Dir(), "read " + Dir() + "--key",
           "write " + Dir() + "--key k", "write " + Dir() + "--key k --json '[1,'",
           "write " + Dir() + "--key k --json '\"text\"'", "write " + Dir() + "--key k --json 1.5",
           "list " + Dir() + "--key k", "read " + Dir() + "--key k --password a --device-id b",
           "read " + Dir() + "--key k --colour red"}) {
    ToolRun r = Tool(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.err.find("usage: huebound-save"), std::string::npos) << args;
  }
  EXPECT_TRUE(Files().empty());
}

// The real game, started as a player starts it, on files the tool reads.
class GameProgramTest : public SaveToolTest {
 public:
  ToolRun Game(const std::string& args) {
    const std::string err = (dir / ".game-err").string();
    const std::string command = std::string("'") + HUEBOUND_EXE + "' --headless --data-dir '" +
                                dir.string() + "' " + args + " >/dev/null 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ToolRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", ReadFile(".game-err")};
    std::filesystem::remove(err);
    return r;
  }
  static int Lines(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
  }
};

TEST_F(GameProgramTest, ProgressUnderAnOldDeviceIdIsKeptForTheToolToRead) {
  ASSERT_EQ(Tool("write " + Dir() + "--key saveCoins --json 4321 --device-id first-device-id").code, 0);
  ASSERT_EQ(Tool("write " + Dir() + "--key saveStars --json '[4,3,3]' --device-id first-device-id").code, 0);

  // The identifier changed: the game starts from the defaults and saves them, but the old
  // files are kept aside, each named in one line.
  ToolRun g = Game("--device-id second-device-id --scene 1 --frames 5");
  EXPECT_EQ(g.code, 0) << g.err;
  EXPECT_EQ(Lines(g.err, "saveCoins.unreadable"), 1) << g.err;
  EXPECT_EQ(Tool("read " + Dir() + "--key saveCoins --device-id second-device-id").out, "0\n");
  EXPECT_EQ(Tool("read " + Dir() + "--key saveCoins.unreadable --device-id first-device-id").out,
            "4321\n");
  // Stars are saved only at a win, so their old file is still where it was.
  EXPECT_EQ(Tool("read " + Dir() + "--key saveStars --device-id first-device-id").out, "[4,3,3]\n");

  // Once more under a third identifier: the first copy is not overwritten.
  g = Game("--device-id third-device-id --scene 1 --frames 5");
  EXPECT_EQ(g.code, 0) << g.err;
  EXPECT_EQ(Tool("read " + Dir() + "--key saveCoins.unreadable --device-id first-device-id").out,
            "4321\n");
  EXPECT_EQ(Tool("read " + Dir() + "--key saveCoins.unreadable.1 --device-id second-device-id").out,
            "0\n");
}

TEST_F(GameProgramTest, SecondGameOnTheDirectoryIsToldInOneLineAndOverwritesNothing) {
  ASSERT_EQ(Tool("write " + Dir() + "--key saveCoins --json 777 --device-id the-device-id").code, 0);
  // The first game plays on for a long while in the background.
  const std::string first = std::string("'") + HUEBOUND_EXE + "' --headless --data-dir '" +
                            dir.string() + "' --device-id the-device-id --scene 1 --frames 100000000 " +
                            ">/dev/null 2>&1 & echo $!";
  FILE* p = popen(first.c_str(), "r");
  ASSERT_NE(p, nullptr);
  int pid = 0;
  ASSERT_EQ(fscanf(p, "%d", &pid), 1);
  pclose(p);
  struct Killer {
    int pid;
    ~Killer() { kill(pid, SIGKILL); }
  } killer{pid};
  // It owns the directory once its start-up has saved the four properties.
  for (int i = 0; i < 500 && !std::filesystem::exists(dir / "saveCurrentFaces"); ++i) usleep(10000);
  ASSERT_TRUE(std::filesystem::exists(dir / "saveCurrentFaces"));
  const std::string coins = ReadFile("saveCoins");

  // A second copy, under another identifier, would have replaced every file it loaded.
  ToolRun g = Game("--device-id other-device-id --scene 1 --frames 5");
  EXPECT_EQ(g.code, 0) << g.err;
  EXPECT_EQ(Lines(g.err, "Another copy of the game"), 1) << g.err;
  EXPECT_EQ(ReadFile("saveCoins"), coins);
  EXPECT_FALSE(std::filesystem::exists(dir / "saveCoins.unreadable"));

  // The save tool still writes whole while a game runs; it does not take the lock.
  EXPECT_EQ(Tool("write " + Dir() + "--key saveCoins --json 778 --device-id the-device-id").code, 0);
  EXPECT_EQ(Tool("read " + Dir() + "--key saveCoins --device-id the-device-id").out, "778\n");
}

}  // namespace
