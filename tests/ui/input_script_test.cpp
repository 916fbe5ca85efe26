// Input scripts: what a bad line reports, what a file that is no script reports, scripts
// from Windows editors, and scripted presses reaching real buttons.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/InputScript.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "support/HeadlessGame.h"

using namespace engine;

namespace {

class InputScriptTest : public testing_support::HeadlessGame {
 protected:
  // Runs frames 1..n, applying the script before each, as the program does.
  void Run(InputScript& script, int frames) {
    for (int i = 0; i < frames; ++i) {
      script.ApplyFrame(Time::frameCount + 1);
      Step();
    }
  }
};

TEST_F(InputScriptTest, BadLineIsReportedWithItsNumber) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"1 key down J\n\n0 key down J", "line 3: "},
      {"# header\n1 key down Hyper", "line 2: unknown key \"Hyper\""},
      {"1 pointer down 1 10", "line 1: "},
      {"1 pointer down 1 10 ten", "line 1: pointer position"},
      {"1 pointer down 100 10 10", "line 1: pointer id"},
      {"1 button press Play", "line 1: button action"},
      {"2 button tap", "line 1: "},
      {"x key down J", "line 1: \"x\" is not a frame number"},
      {"1 mouse down 1", "line 1: unknown event \"mouse\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.text << " gave: " << error;
  }
  std::string error;
  auto ok = InputScript::Parse("# a comment\n\n  3 key down J  # trailing\n1 pointer move 0 1.5 -2\n", &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->lastFrame(), 3u);
}

// A word of a megabyte (a mistaken or hostile script) is quoted back as its first 80 bytes,
// cut between characters, and its size: every message stays one short line.
TEST_F(InputScriptTest, EchoedWordsAreCutToAShortExcerpt) {
  const std::string huge(1000000, 'B');
  const std::string cutTo = "\"" + std::string(Debug::kEchoLength, 'B') + "... (1000000 bytes)\"";
  for (const std::string& text :
       {huge + " key down J", "1 " + huge + " down J", "1 key " + huge + " J", "1 key down " + huge,
        "1 pointer down " + huge + " 1 1", "1 button " + huge + " Play", "1 focus " + huge}) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(text, &error));
    EXPECT_NE(error.find(cutTo), std::string::npos) << error.substr(0, 200);
    EXPECT_LT(error.size(), 200u);
  }
  auto script = InputScript::Parse("2 button tap " + huge);
  ASSERT_TRUE(script);
  Run(*script, 3);
  EXPECT_TRUE(Debug::Contains("Input script: frame 2: no active button named " + cutTo));

  // Several-byte characters are kept whole or left out, never split.
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";  // é, two bytes
  EXPECT_EQ(Debug::Excerpt(accents, 5), "\xC3\xA9\xC3\xA9... (200 bytes)");
  EXPECT_EQ(Debug::Excerpt("short", 5), "short");
}

TEST_F(InputScriptTest, ButtonTapByNameIsDownThenUpOnTheNextFrame) {
  auto* canvas = CreateGameObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto make = [&](const std::string& name, Vector2 at) {
    auto* go = CreateGameObject(name, canvas->transform());
    go->transform()->SetPosition(at);
    go->AddComponent<UIRect>()->size = {200, 120};
    return go->AddComponent<Button>();
  };
  Button* hiddenPlay = make("Play Button", {100, 100});
  hiddenPlay->gameObject()->SetActive(false);
  Button* play = make("Play Button", {540, 700});
  Button* red = make("Red", {300, 200});
  red->keys = {KeyCode::J};
  std::vector<std::string> log;
  play->onPress.push_back([&] { log.push_back("play press " + std::to_string(Time::frameCount)); });
  play->onClick.push_back([&] { log.push_back("play click " + std::to_string(Time::frameCount)); });
  red->onPress.push_back([&] { log.push_back("red press " + std::to_string(Time::frameCount)); });
  red->onRelease.push_back([&] { log.push_back("red release " + std::to_string(Time::frameCount)); });

  std::string error;
  auto script = InputScript::Parse(
      "2 button tap Play Button\n"
      "4 button down Red\n"
      "5 key down J\n"
      "6 button up Red\n"
      "7 key up J\n"
      "8 button tap Nowhere\n",
      &error);
  ASSERT_TRUE(script) << error;
  Run(*script, 9);
  EXPECT_EQ(log, (std::vector<std::string>{"play press 2", "play click 3", "red press 4", "red release 7"}));
  EXPECT_TRUE(Debug::Contains("Input script: frame 8: no active button named \"Nowhere\""));
}

TEST_F(InputScriptTest, PointerAndKeyLinesQueueTheirEventsOnTheirFrame) {
  auto script = InputScript::Parse("1 key down Space\n2 pointer down 3 10 20\n2 pointer move 3 30 40\n3 key up Space\n");
  ASSERT_TRUE(script);
  script->ApplyFrame(1);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  script->ApplyFrame(2);
  Step();
  ASSERT_EQ(Input::pointers().size(), 1u);
  EXPECT_EQ(Input::pointers()[0].id, 3);
  EXPECT_EQ(Input::pointers()[0].position, Vector2(30, 40));
  script->ApplyFrame(3);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
}

// The same script as Notepad saves it: a byte-order mark and CR LF line ends, which must
// not become part of the first frame number, a key name or a button name.
TEST_F(InputScriptTest, ByteOrderMarkAndWindowsLineEndsReadAsThePlainScript) {
  auto* canvas = CreateGameObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* go = CreateGameObject("Play Button", canvas->transform());
  go->transform()->SetPosition({540, 700});
  go->AddComponent<UIRect>()->size = {200, 120};
  Button* play = go->AddComponent<Button>();
  play->keys = {KeyCode::J};
  int clicks = 0, presses = 0;
  play->onClick.push_back([&] { ++clicks; });
  play->onPress.push_back([&] { ++presses; });

  std::string error;
  auto script = InputScript::Parse("\xEF\xBB\xBF" "1 key down J\r\n2 key up J\r\n\r\n# note\r\n3 button tap Play Button\r\n",
                                   &error);
  ASSERT_TRUE(script) << error;
  Run(*script, 5);
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(clicks, 2) << "the key or the button name kept its CR";
}

TEST_F(InputScriptTest, LoadRefusesWhatIsNotAScriptBeforeReadingIt) {
  namespace fs = std::filesystem;
  const fs::path dir = dataDir;
  std::ofstream(dir / "huge.txt") << "1 key down J\n";
  fs::resize_file(dir / "huge.txt", InputScript::kMaxFileBytes + 1);  // sparse: costs nothing
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    std::string says;
  };
  std::vector<Case> cases{Case{dir, "is a directory"},
                          Case{dir / "huge.txt", "is 64.0 MiB, more than the 64 MiB allowed"},
                          Case{dir / "missing.txt", "no such file"}};
  // (Under node, the browser build's file system makes a plain file of a FIFO.)
  if (fs::is_fifo(dir / "fifo")) cases.push_back(Case{dir / "fifo", "is not a regular file"});
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Load(c.path.string(), &error)) << c.path;
    EXPECT_EQ(error, c.path.string() + ": cannot read the input script: " + c.says);
  }
}

// What the echo does to text from files: readable text, accents and symbols stay; control
// characters, C1 controls and bytes that are not UTF-8 become escapes.
TEST(Printable, EscapesWhatATerminalWouldObey) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {
           Case{"plain text, \"quoted\"", "plain text, \"quoted\""},
           Case{"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8"},
           Case{"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
           Case{"one\ntwo\rthree\tfour", "one\\ntwo\\rthree\\tfour"},
           Case{std::string("nul\0bell\x07" "del\x7f", 13), "nul\\x00bell\\x07del\\x7f"},
           Case{"c1 \xC2\x9B" "31m", "c1 \\xc2\\x9b31m"},      // CSI as a UTF-8 character
           Case{"raw \x9b" "31m", "raw \\x9b31m"},             // CSI as a lone byte
           Case{"cut \xE2\x82", "cut \\xe2\\x82"},             // a sequence cut short
           Case{"overlong \xC0\xAF", "overlong \\xc0\\xaf"},
           Case{"surrogate \xED\xA0\x80", "surrogate \\xed\\xa0\\x80"},
       }) {
    EXPECT_EQ(Debug::Printable(c.in), c.out) << c.in;
  }
}

}  // namespace
