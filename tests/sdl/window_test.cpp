// The program in a real window under a private X server: the opening scene's screenshot
// shows the backdrop, the six wall colours, the title and the loading bar where the layout
// puts them, letterboxed in a window of another shape, with or without a sound device.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/sdl/EventMapping.h"
#include "engine/sdl/PngFile.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/WindowFit.h"
#include "Xvfb.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

// The opening scene's colours and layout (canvas units), as a player sees them.
constexpr Rgb kBackdrop{22, 20, 50};
constexpr Rgb kBarFill{255, 211, 0};
constexpr Rgb kWallColours[6] = {{255, 1, 48}, {255, 211, 0}, {38, 110, 246}, {255, 139, 0}, {228, 41, 242}, {18, 231, 114}};
constexpr float kDotsY = 960 + 120, kDotPitch = 124;
constexpr float kBarY = 960 - 560, kBarLeft = 540 - 320, kBarRight = 540 + 320;
constexpr float kTitleY = 960 + 300;
// How many starts StartOnOpening tries to catch the opening while it loads.
constexpr int kOpeningTries = 12;

// The first core this process may run on, for a game that should have just one.
int FirstCore() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &set)) return c;
  return 0;
}

// While one lives, a process of the test's own spins on FirstCore(), so a game run there
// has about half of it, as on a slower phone.
class SharedCore {
 public:
  SharedCore() : pid_(::fork()) {
    if (pid_ != 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(FirstCore(), &set);
    sched_setaffinity(0, sizeof set, &set);
    volatile unsigned spin = 0;
    for (;;) spin = spin + 1;
  }
  ~SharedCore() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  SharedCore(const SharedCore&) = delete;
  SharedCore& operator=(const SharedCore&) = delete;

 private:
  pid_t pid_;
};

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<testing_support::Xvfb>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    if (!server->available()) GTEST_SKIP() << "Xvfb is not installed or does not start";
    dir = fs::temp_directory_path() /
          ("huebound-window-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  struct Run {
    int exitCode = -1;
    std::string err;
    std::optional<engine::Image> shot;
  };
  // The run keeps what its loader prepares in `cache` (by default one of this test's own,
  // never the player's).
  Run Start(const std::string& audioDriver, int w, int h, int frames, const std::string& renderDriver = "",
            fs::path cache = {}, bool oneCore = true) {
    return Launch(audioDriver, "--windowed " + std::to_string(w) + "x" + std::to_string(h), frames, renderDriver,
                  cache, oneCore);
  }
  // The same with these window flags (none: the size remembered in the settings).
  Run Launch(const std::string& audioDriver, const std::string& windowFlags, int frames,
             const std::string& renderDriver = "", fs::path cache = {}, bool oneCore = true) {
    fs::path png = dir / "shot.png", err = dir / "stderr.txt";
    if (cache.empty()) cache = dir / "cache";
    std::ostringstream cmd;
    // SDL turns SIGTERM into a quit event, which a wedged game never reads: KILL follows.
    // One core, as a slow phone has: on many, the loader's workers are done before the
    // opening has shown a few frames.
    if (oneCore) cmd << "taskset -c " << FirstCore() << " ";
    cmd << "env DISPLAY=" << server->display() << " SDL_AUDIODRIVER=" << audioDriver
        << " XDG_CACHE_HOME='" << cache.string() << "'";
    if (!renderDriver.empty()) cmd << " SDL_RENDER_DRIVER=" << renderDriver;
    cmd << " timeout -k 10 120 '"
        << HUEBOUND_EXE << "' --data-dir '" << (dir / "data").string() << "' " << windowFlags
        << " --screenshot '" << png.string() << "' --frames " << frames << " >/dev/null 2>'" << err.string() << "'";
    Run run;
    int status = std::system(cmd.str().c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    run.err = s.str();
    run.shot = engine::sdl::ReadPng(png.string());
    return run;
  }

  // A start shot on its opening scene while it still loads (its six dots shown, its bar
  // begun and not yet full), each a first start (the test's own cache made empty again; one
  // given is left as it is). The game runs on one core for it (see Start), where home's own
  // art is painted in a few frames, and a load that quick goes straight to home; a busy
  // machine's frames vary from start to start. So the frame shot at follows what the last
  // start showed: sooner when its load was done (home, or a full bar), later when its bar
  // had not moved yet. A quiet fast machine may finish the load before the earliest frame
  // shot: then the core is shared with one more spinning process at the next start.
  Run StartOnOpening(const std::string& audioDriver, int w, int h, const std::string& renderDriver = "",
                     const fs::path& cache = {}) {
    Run run;
    int frames = 3, sharers = 1;
    for (int attempt = 0; attempt < kOpeningTries; ++attempt) {
      if (cache.empty()) fs::remove_all(dir / "cache");
      {
        std::vector<std::unique_ptr<SharedCore>> slower;  // a phone slower than this machine's cores
        for (int i = 0; i < sharers; ++i) slower.push_back(std::make_unique<SharedCore>());
        run = Start(audioDriver, w, h, frames, renderDriver, cache);
      }
      if (!run.shot) break;
      const bool opening = ShowsTheDots(*run.shot);
      if (opening && BarBegun(*run.shot) && !BarFull(*run.shot)) break;
      const bool tooLate = !opening || BarFull(*run.shot);
      if (tooLate && frames == 2) sharers = std::min(sharers + 1, 6);
      frames = tooLate ? std::max(2, frames - 1) : frames + 1 + frames / 4;
    }
    return run;
  }

  // The pixel showing a canvas point in a window of this size.
  static Rgb At(const engine::Image& img, float cx, float cy) {
    auto box = engine::sdl::Letterbox::Fit(img.width, img.height);
    int x = static_cast<int>(box.CanvasToPixelX(cx)), y = static_cast<int>(box.CanvasToPixelY(cy));
    const uint8_t* p = img.at(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
    return {p[0], p[1], p[2]};
  }
  static ::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 10) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want ("
                                         << want.r << "," << want.g << "," << want.b << ")";
  }

  static bool ShowsTheDots(const engine::Image& img) {
    for (int code = 0; code < 6; ++code)
      if (!Near(At(img, 540 + (code - 2.5f) * kDotPitch, kDotsY), kWallColours[code], 6)) return false;
    return true;
  }

  static bool BarFull(const engine::Image& img) { return Near(At(img, kBarRight - 10, kBarY), kBarFill, 60); }
  static bool BarBegun(const engine::Image& img) { return Near(At(img, kBarLeft + 6, kBarY), kBarFill, 12); }

  void ExpectOpeningScene(const engine::Image& img) {
    // The backdrop inside the design canvas and on out to every edge of the window: its
    // first and last rows and columns, corners and middles, whatever the window's shape.
    EXPECT_TRUE(Near(At(img, 4, 4), kBackdrop));
    EXPECT_TRUE(Near(At(img, 1076, 1916), kBackdrop));
    const int right = img.width - 1, bottom = img.height - 1;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{right, 0}, std::pair{0, bottom}, std::pair{right, bottom},
                        std::pair{right / 2, 0}, std::pair{right / 2, bottom}, std::pair{0, bottom / 2},
                        std::pair{right, bottom / 2}}) {
      const uint8_t* p = img.at(x, y);
      EXPECT_TRUE(Near({p[0], p[1], p[2]}, kBackdrop)) << "at pixel " << x << "," << y;
    }
    for (int code = 0; code < 6; ++code) {
      SCOPED_TRACE("dot of colour code " + std::to_string(code));
      EXPECT_TRUE(Near(At(img, 540 + (code - 2.5f) * kDotPitch, kDotsY), kWallColours[code], 6));
    }
    // The bar has begun to fill from the left and is still mostly track on the right.
    EXPECT_TRUE(BarBegun(img));
    Rgb track = At(img, kBarRight - 10, kBarY);
    EXPECT_FALSE(Near(track, kBackdrop, 8)) << "no track drawn";
    EXPECT_FALSE(Near(track, kBarFill, 60)) << "bar full already";
    // The title: a good run of white letter pixels across its band.
    int white = 0;
    for (float x = 60; x < 1020; x += 2) {
      Rgb p = At(img, x, kTitleY);
      white += p.r > 230 && p.g > 230 && p.b > 230;
    }
    EXPECT_GT(white, 40);
  }

  static inline std::unique_ptr<testing_support::Xvfb> server;
  fs::path dir;
};

TEST_F(WindowTest, OpeningSceneShowsTitleColoursAndLoadingBar) {
  Run run = StartOnOpening("dummy", 540, 960);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_TRUE(run.shot);
  EXPECT_EQ(run.shot->width, 540);
  EXPECT_EQ(run.shot->height, 960);
  EXPECT_EQ(run.err.find("audio: no device"), std::string::npos) << run.err;
  ExpectOpeningScene(*run.shot);
}

// A window of any shape shows the whole design canvas and the backdrop on past it to every
// edge: no band, from a squat 4:3 to a tall 9:21 and a landscape 16:9.
TEST_F(WindowTest, WindowOfAnyShapeShowsTheBackdropToEveryEdge) {
  for (auto [w, h] : {std::pair{720, 960}, std::pair{444, 962}, std::pair{412, 962}, std::pair{1138, 640}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Run run = StartOnOpening("dummy", w, h);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(run.shot);
    EXPECT_EQ(run.shot->width, w);
    EXPECT_EQ(run.shot->height, h);
    ExpectOpeningScene(*run.shot);
  }
}

// The software renderer keeps pictures in the window's pixel order, draws flat pictures as
// fills and leaves out a clear that the backdrop covers: the same picture either way, with
// and on a window wider than the design (where the clear still shows past it).
TEST_F(WindowTest, SoftwareRendererShowsTheSameOpeningScene) {
  for (auto [w, h] : {std::pair{540, 960}, std::pair{800, 960}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Run run = StartOnOpening("dummy", w, h, "software");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(run.shot);
    EXPECT_EQ(run.shot->width, w);
    ExpectOpeningScene(*run.shot);
  }
}

TEST_F(WindowTest, WithoutASoundDeviceTheGameRunsSilentAndSaysSo) {
  Run run = StartOnOpening("no-such-driver", 540, 960);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("audio: no device, running silent: "), std::string::npos) << run.err;
  ASSERT_TRUE(run.shot);
  ExpectOpeningScene(*run.shot);
}

// What the loader prepares is kept in the cache directory for the next start, which reads
// it and writes nothing; a cache directory that cannot be made is no reason not to start.
TEST_F(WindowTest, TheLoadersWorkIsKeptForTheNextStartAndAnUnusableCacheIsNoError) {
  const fs::path kept = dir / "cache" / "huebound" / "prepared";
  // Past home and the writes after it (the music's may still be going when a run ends). The
  // writes wait for the whole load, so a slow build (the sanitizers' on two busy cores, where
  // four starts up to 960 frames were seen to end too soon) that ends a start before then
  // writes nothing: each start runs twice as long as the one before.
  const std::vector<std::string> expected = {"art-balls.bin", "art-face-26.bin", "art-panel-and-bars.bin",
                                             "sound-jump.bin"};
  std::map<std::string, fs::file_time_type> entries;
  for (int start = 0; start < 6; ++start) {
    Run cold = Start("dummy", 540, 960, 120 << start, "", dir / "cache", false);
    ASSERT_EQ(cold.exitCode, 0) << cold.err;
    entries.clear();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kept, ec)) entries[e.path().filename().string()] = e.last_write_time();
    if (std::all_of(expected.begin(), expected.end(), [&](const std::string& n) { return entries.count(n); })) break;
  }
  for (const std::string& name : expected) EXPECT_EQ(entries.count(name), 1u) << name;

  Run warm = Start("dummy", 540, 960, 30, "", dir / "cache", false);
  ASSERT_EQ(warm.exitCode, 0) << warm.err;
  for (const auto& [name, written] : entries) {
    SCOPED_TRACE(name);
    std::error_code ec;
    EXPECT_EQ(fs::last_write_time(kept / name, ec), written) << "written again: it was not read";
  }

  // An entry grown far past any real one is refused from its header and does not outlive
  // the start that finds it: removed, or made anew, by the end of a short run.
  const uintmax_t real = fs::file_size(kept / "art-balls.bin");
  fs::resize_file(kept / "art-balls.bin", uintmax_t(250) << 20);  // sparse: no disk
  Run grown = Start("dummy", 540, 960, 30, "", dir / "cache", false);
  ASSERT_EQ(grown.exitCode, 0) << grown.err;
  std::error_code ec;
  const uintmax_t after = fs::file_size(kept / "art-balls.bin", ec);
  EXPECT_TRUE(ec || after == real) << "left at " << after << " bytes";

  // The game's own directory in the cache home is a plain file (others' caches, such as the
  // GL driver's, still work there).
  fs::create_directories(dir / "other-cache");
  std::ofstream(dir / "other-cache" / "huebound") << "not a directory\n";
  Run unusable = StartOnOpening("dummy", 540, 960, "", dir / "other-cache");
  ASSERT_EQ(unusable.exitCode, 0) << unusable.err;
  EXPECT_EQ(unusable.err.find("prepared"), std::string::npos) << unusable.err;
  ASSERT_TRUE(unusable.shot);
  ExpectOpeningScene(*unusable.shot);
}

// A start that ends while its art is still being painted does not wait for the painting:
// the steps then running are cancelled (the log says which), and what they made is kept
// nowhere. The cache that start leaves holds only whole entries, each the very bytes a
// start left to finish writes, and the next start reads it and completes it alike.
TEST_F(WindowTest, AStartEndedWhilePaintingCancelsThePaintingAndKeepsOnlyWholeEntries) {
  const fs::path cut = dir / "cut", whole = dir / "whole";
  auto entries = [](const fs::path& cache) {
    std::map<std::string, std::string> bytes;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(cache / "huebound" / "prepared", ec)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      bytes[e.path().filename().string()] = s.str();
    }
    return bytes;
  };
  // On one core the opening's painting is under way for its first frames; a start that
  // ends there is cut short. Should a start find nothing running at its end (a busy machine
  // may not have begun a task yet, be between two, or have only the songs left), another
  // of these.
  Run ended;
  for (int frames : {8, 5, 12, 3, 20, 2, 4, 6, 30, 45}) {
    fs::remove_all(cut);
    ended = Launch("dummy", "--windowed 540x960 --verbose", frames, "", cut);
    ASSERT_EQ(ended.exitCode, 0) << ended.err;
    const size_t cancelled = ended.err.find("background work cancelled at its end: ");
    if (cancelled != std::string::npos && ended.err.find("art: ", cancelled) != std::string::npos) break;
  }
  ASSERT_NE(ended.err.find("background work cancelled at its end: "), std::string::npos) << ended.err;
  EXPECT_NE(ended.err.find("art: "), std::string::npos) << ended.err;
  const std::map<std::string, std::string> kept = entries(cut);
  for (const auto& [name, bytes] : kept)
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name << ": a write left half done";

  // A start left to finish its writes (each start runs twice as long as the one before,
  // for slow builds) has every entry the cut start kept, byte for byte.
  std::map<std::string, std::string> finished;
  for (int start = 0; start < 6; ++start) {
    fs::remove_all(whole);
    ASSERT_EQ(Start("dummy", 540, 960, 120 << start, "", whole, false).exitCode, 0);
    finished = entries(whole);
    if (finished.count("art-panel-and-bars.bin") && finished.count("sound-music-menu.bin") &&
        std::all_of(kept.begin(), kept.end(), [&](const auto& e) { return finished.count(e.first) > 0; }))
      break;
  }
  for (const auto& [name, bytes] : kept) {
    SCOPED_TRACE(name);
    ASSERT_EQ(finished.count(name), 1u);
    EXPECT_TRUE(bytes == finished.at(name)) << "differs from a finished start's";
  }

  // The next start from the cut cache reads what it holds and makes the rest: it ends with
  // the finished start's entries, the same bytes, and its cache refused nothing.
  for (int start = 0; start < 6; ++start) {
    Run next = Launch("dummy", "--windowed 540x960 --verbose", 120 << start, "", cut, false);
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.err.find("prepared cache"), std::string::npos) << next.err;
    const std::map<std::string, std::string> now = entries(cut);
    if (std::all_of(finished.begin(), finished.end(), [&](const auto& e) { return now.count(e.first); })) break;
  }
  const std::map<std::string, std::string> completed = entries(cut);
  for (const auto& [name, bytes] : finished) {
    SCOPED_TRACE(name);
    ASSERT_EQ(completed.count(name), 1u);
    EXPECT_TRUE(bytes == completed.at(name)) << "differs from a finished start's";
  }
}

// A window a player asks for, in settings.json or on the command line, opens within the
// screen it opens on (1280x1024 here): one larger is scaled down whole to fit, keeping its
// shape, and one too small to read grows to a third of the design size. The screenshot
// has the window's size, and the settings keep the size it opened at.
TEST_F(WindowTest, PlayersWindowIsKeptToTheScreenAndReadable) {
  struct Case {
    const char* settings;
    const char* flags;
    int width, height;
  };
  for (const Case& c : {Case{R"({"windowWidth": 16384, "windowHeight": 16384})", "", 1024, 1024},
                        Case{R"({"windowWidth": 8192, "windowHeight": 8192})", "", 1024, 1024},
                        Case{R"({"windowWidth": 1080, "windowHeight": 1920})", "", 576, 1024},
                        Case{R"({"windowWidth": 16000, "windowHeight": 400})", "", 1280, 640},
                        Case{R"({"windowWidth": 200, "windowHeight": 200})", "", 360, 640},
                        Case{R"({"windowWidth": 600, "windowHeight": 1000})", "", 600, 1000},
                        Case{"{}", "--windowed 4000x8000", 512, 1024}}) {
    SCOPED_TRACE(std::string(c.settings) + " " + c.flags);
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "settings.json") << c.settings;
    Run run = Launch("dummy", c.flags, 2);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(run.shot);
    EXPECT_EQ(run.shot->width, c.width);
    EXPECT_EQ(run.shot->height, c.height);
  }
  std::ifstream kept(dir / "data" / "settings.json");
  std::stringstream text;
  text << kept.rdbuf();
  EXPECT_NE(text.str().find(R"("windowHeight": 1024)"), std::string::npos) << text.str();
}

TEST(WindowFit, LargerThanTheDisplayScalesDownWholeAndNothingIsUnreadablySmall) {
  using engine::sdl::WindowSize;
  const WindowSize readable{360, 640};
  struct Case {
    WindowSize asked;
    std::optional<WindowSize> display;
    WindowSize opens;
  };
  for (const Case& c : {Case{{540, 960}, WindowSize{1280, 1024}, {540, 960}},
                        Case{{16384, 16384}, WindowSize{1280, 1024}, {1024, 1024}},
                        Case{{1080, 1920}, WindowSize{1920, 1050}, {590, 1050}},
                        Case{{200, 200}, WindowSize{1280, 1024}, {360, 640}},
                        Case{{540, 960}, WindowSize{1024, 550}, {360, 550}},  // a display smaller than readable
                        Case{{200, 200}, WindowSize{1024, 550}, {360, 550}},
                        Case{{16384, 16384}, std::nullopt, {16384, 16384}},   // no display to go by
                        Case{{100, 100}, std::nullopt, {360, 640}}}) {
    SCOPED_TRACE(std::to_string(c.asked.width) + "x" + std::to_string(c.asked.height));
    const WindowSize got = engine::sdl::FitWindow(c.asked, readable, c.display);
    EXPECT_EQ(got.width, c.opens.width);
    EXPECT_EQ(got.height, c.opens.height);
  }
}

// Without a display SDL would fall back to a driver that draws nowhere and the game would
// run unseen at full speed; it says so in one line instead. A driver chosen on purpose runs.
TEST(NoDisplay, WindowedRunWithoutADisplaySaysHowToRunHeadless) {
  const fs::path dir = fs::temp_directory_path() / ("huebound-no-display-" + std::to_string(::getpid()));
  fs::create_directories(dir / "runtime");
  fs::permissions(dir / "runtime", fs::perms::owner_all);
  struct Case {
    const char* env;
    int exitCode;
    std::string out;
  };
  const std::string advice = "; use --headless to run without a window\n";
  for (const Case& c : {
           Case{"-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", 2,
                "huebound: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)" + advice},
           Case{"-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:59731", 2,
                "huebound: no display to open a window on (cannot reach DISPLAY=:59731)" + advice},
           Case{"-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen", 0, "(runs)"},
       }) {
    SCOPED_TRACE(c.env);
    const fs::path out = dir / "out.txt";
    std::ostringstream cmd;
    // The runtime directory keeps the Wayland client library from adding its own complaint.
    cmd << "env " << c.env << " XDG_RUNTIME_DIR='" << (dir / "runtime").string()
        << "' XDG_CACHE_HOME='" << (dir / "cache").string() << "' SDL_AUDIODRIVER=dummy timeout -k 10 120 '"
        << HUEBOUND_EXE << "' --data-dir '" << (dir / "data").string()
        << "' --scene 99 --frames 5 >'" << out.string() << "' 2>&1";
    const int status = std::system(cmd.str().c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exitCode);
    std::ifstream in(out);
    std::stringstream said;
    said << in.rdbuf();
    if (c.exitCode == 0) EXPECT_EQ(said.str().find("huebound:"), std::string::npos) << said.str();
    else EXPECT_EQ(said.str(), c.out);
  }
  fs::remove_all(dir);
}

// In this process: the window reports the size it opened at and keeps it as its windowed
// size while full screen, for the desktop settings to remember at exit.
TEST_F(WindowTest, WindowReportsItsWindowedSizeAndModeToRemember) {
  setenv("DISPLAY", server->display().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  struct Case {
    bool fullscreen;
  };
  for (Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.fullscreen ? "full screen" : "windowed");
    auto platform = engine::MakeSdlPlatform();
    engine::PlatformOptions o;
    o.windowWidth = 600;
    o.windowHeight = 1066;
    o.fullscreen = c.fullscreen;
    bool started = platform->Init(o);
    if (!started && c.fullscreen) {
      // Under heavy load the private X server now and then refuses the first full-screen
      // mode change; a second try tells that apart from a game that cannot go full screen.
      platform->Shutdown();
      platform = engine::MakeSdlPlatform();
      started = platform->Init(o);
    }
    ASSERT_TRUE(started);
    EXPECT_FALSE(platform->headless());
    platform->PollEvents();
    engine::Engine::Get().Frame(1.0f / 60.0f);
    platform->Render();
    auto state = platform->windowState();
    EXPECT_EQ(state.width, 600);
    EXPECT_EQ(state.height, 1066);
    EXPECT_EQ(state.fullscreen, c.fullscreen);
    fs::path png = dir / "inprocess.png";
    ASSERT_TRUE(platform->SaveScreenshot(png.string()));
    auto shot = engine::sdl::ReadPng(png.string());
    ASSERT_TRUE(shot);
    if (!c.fullscreen) {
      EXPECT_EQ(shot->width, 600);
    }
    platform->Shutdown();
  }
  engine::Engine::Reset();
}

}  // namespace
