#include "app/Program.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/DesktopSettings.h"
#include "app/Options.h"
#include "content/Replays.h"
#include "content/UiDump.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/InputScript.h"
#include "engine/app/PreparedCache.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "flow/StorageNotice.h"
#include "state/DailyRun.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "state/PlayerSettings.h"
#include "state/Replay.h"
#include "state/SaveStore.h"
#include "state/SceneIndex.h"

namespace app {

namespace {

constexpr int kMaxSceneIndex = 1000;

// The scenes this build has, by build index, for --help: "0 opening, 1 home, ..., 9-20
// levels 1-12, 99 engine demo". Call after RegisterScenes.
std::string AvailableScenes() {
  static const char* const kNamed[] = {"opening", "home", "store", "level select", "endless select",
                                       "endless jump", "endless in-box", "endless cannon", "endless fall"};
  std::vector<std::string> items;
  for (int i = 0; i <= kMaxSceneIndex; ++i) {
    if (!engine::SceneManager::HasScene(i)) continue;
    std::string n = std::to_string(i);
    if (i < SceneIndex::firstLevel) {
      items.push_back(n + " " + kNamed[i]);
    } else if (i <= SceneIndex::lastLevel) {
      // A run of numbered levels as one range.
      int last = i;
      while (last < SceneIndex::lastLevel && engine::SceneManager::HasScene(last + 1)) ++last;
      const int a = i - Game::startNoramlSceneNo, b = last - Game::startNoramlSceneNo;
      items.push_back(last == i ? n + " level " + std::to_string(a)
                                : n + "-" + std::to_string(last) + " levels " + std::to_string(a) + "-" +
                                      std::to_string(b));
      i = last;
    } else if (i == kEngineDemoScene) {
      items.push_back(n + " engine demo");
    } else {
      items.push_back(n);
    }
  }
  // Wrapped under the option's description column.
  const std::string indent(23, ' ');
  constexpr size_t kWidth = 92;
  std::string out = indent, line;
  for (size_t k = 0; k < items.size(); ++k) {
    std::string item = items[k] + (k + 1 < items.size() ? "," : "");
    if (!line.empty() && indent.size() + line.size() + 1 + item.size() > kWidth) {
      out += line + "\n" + indent;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + item;
  }
  return out + line + "\n";
}

void RegisterAllScenes(const content::SceneOptions& options) {
  content::RegisterScenes(options);
  engine::SceneManager::Register(kEngineDemoScene, "Engine demo", BuildEngineDemoScene);
}

std::string Usage() {
  return "usage: huebound [options]\n"
         "  --scene N            open the scene with build index N; this build has:\n" +
         AvailableScenes() +
         "  --data-dir DIR       keep saved progress in DIR\n"
         "  --windowed WxH       window size in pixels, e.g. 540x960 (kept within the screen)\n"
         "  --fullscreen         start in full screen (F11 or Alt+Enter toggles)\n"
         "  --seed N             seed the game's random draws\n"
         "  --daily MODE         open today's daily run of jump, inbox, cannon or fall (its walls\n"
         "                       come from the date, whatever the seed)\n"
         "  --today YYYY-MM-DD   take this UTC date as today (for the daily runs)\n"
         "  --headless           run without a window or sound card (fixed 1/60 s frames)\n"
         "  --frames N           stop after N frames (with --screenshot: take it after frame N)\n"
         "  --until-scene N      stop once the first frame of scene N is shown, saying so\n"
         "  --screenshot FILE    save what the window shows as a PNG, then stop\n"
         "  --input SCRIPT       replay a timeline of presses (see engine/app/InputScript.h)\n"
         "  --record FILE        write the run this command plays to FILE (docs/replay-format.md)\n"
         "  --replay FILE        play a recorded run (--input then presses its bar: Escape, Space, 1, 2, 4);\n"
         "                       with --headless, print the line the run ended on\n"
         "  --autoplay           the ball takes each wall's colour (implies --autostart)\n"
         "  --autostart          press the tap-to-start control whenever play waits for it\n"
         "  --bot [REACTION_MS]  a stand-in player presses the colour keys, reacting in REACTION_MS\n"
         "                       (default 300) to what it sees; takes the continue offer once;\n"
         "                       'person' reacts as a person, slower among more colours\n"
         "  --bot-one-pointer    the stand-in player taps the buttons with the mouse alone,\n"
         "                       mixing colours by taps (implies --bot)\n"
         "  --ads MODE           offline ad service: ready, unready, fail, skip or offline\n"
         "  --device-id ID       use ID as the device identifier (tests and support)\n"
         "  --dump-ui FILE       after the last frame, write the screen's controls and labels as JSON\n"
         "  --verbose            echo the whole log on stderr, not only its warnings and errors\n"
         "  --help               show this text\n";
}

struct Args {
  Options options;
  std::optional<int> scene;
  std::optional<long> frames;
  std::optional<int> untilScene;
  int dailyMode = 0;  // --daily: the game mode whose daily run opens
  std::optional<int> today;
  std::string screenshot, inputScript, dataDir, deviceId, dumpUi, record, replay;
  engine::PlatformOptions platform;
  bool help = false;
  bool verbose = false;
};

bool ParseInt(const std::string& s, long lo, long hi, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Returns an error line, or "" when the command line is good.
std::string Parse(int argc, char** argv, Args& a) {
  Options& o = a.options;
  for (int i = 1; i < argc; ++i) {
    std::string f = argv[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    long n = 0;
    if (f == "--help" || f == "-h") {
      a.help = true;
    } else if (f == "--verbose") {
      a.verbose = true;
    } else if (f == "--headless") {
      o.headless = true;
    } else if (f == "--autoplay") {
      o.autoplay = o.autostart = true;
    } else if (f == "--bot") {
      o.botReaction = Bot::kDefaultReactionSeconds;
      // The reaction time is optional: a following word that is not a flag is it.
      if (i + 1 < argc && std::string(argv[i + 1]) == "person") {
        o.botPerson = true;
        ++i;
      } else if (i + 1 < argc && argv[i + 1][0] != '-') {
        if (!ParseInt(argv[++i], 1, 60000, n)) return "--bot takes a reaction time in milliseconds (1 to 60000) or 'person'";
        o.botReaction = static_cast<float>(n) / 1000.0f;
      }
    } else if (f == "--bot-one-pointer") {
      o.botOnePointer = true;
      if (o.botReaction <= 0) o.botReaction = Bot::kDefaultReactionSeconds;
    } else if (f == "--autostart") {
      o.autostart = true;
    } else if (f == "--fullscreen") {
      a.platform.fullscreen = true;
    } else if (f == "--scene") {
      if (!value(v) || !ParseInt(v, 0, kMaxSceneIndex, n)) return "--scene needs a build index (a whole number)";
      a.scene = static_cast<int>(n);
    } else if (f == "--frames") {
      if (!value(v) || !ParseInt(v, 1, 100000000, n)) return "--frames needs a positive whole number";
      a.frames = n;
    } else if (f == "--until-scene") {
      if (!value(v) || !ParseInt(v, 0, kMaxSceneIndex, n)) return "--until-scene needs a build index (a whole number)";
      a.untilScene = static_cast<int>(n);
    } else if (f == "--seed") {
      if (!value(v) || !ParseInt(v, 0, 2147483647, n)) return "--seed needs a whole number from 0";
      o.seed = static_cast<int>(n);
      o.seedGiven = true;
    } else if (f == "--daily") {
      static const std::pair<const char*, int> kModes[] = {
          {"jump", MyFunctions::Mode::jump}, {"inbox", MyFunctions::Mode::inBox},
          {"cannon", MyFunctions::Mode::cannon}, {"fall", MyFunctions::Mode::fall}};
      a.dailyMode = 0;
      if (value(v))
        for (auto [name, mode] : kModes)
          if (v == name) a.dailyMode = mode;
      if (a.dailyMode == 0) return "--daily needs one of: jump, inbox, cannon, fall";
    } else if (f == "--today") {
      if (!value(v) || !(a.today = DailyRun::ParseDate(v)))
        return "--today needs a date from " + std::to_string(DailyRun::firstYear) + " to " +
               std::to_string(DailyRun::lastYear) + " like 2027-01-04";
    } else if (f == "--windowed") {
      if (!value(v)) return "--windowed needs a size like 540x960";
      auto x = v.find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), 90, 16384, w) ||
          !ParseInt(v.substr(x + 1), 160, 16384, h))
        return "--windowed needs a size like 540x960";
      a.platform.windowWidth = static_cast<int>(w);
      a.platform.windowHeight = static_cast<int>(h);
    } else if (f == "--data-dir") {
      if (!value(a.dataDir) || a.dataDir.empty()) return "--data-dir needs a directory";
    } else if (f == "--screenshot") {
      if (!value(a.screenshot) || a.screenshot.empty()) return "--screenshot needs a file name";
    } else if (f == "--input") {
      if (!value(a.inputScript) || a.inputScript.empty()) return "--input needs a script file";
    } else if (f == "--record") {
      if (!value(a.record) || a.record.empty()) return "--record needs a file name";
    } else if (f == "--replay") {
      if (!value(a.replay) || a.replay.empty()) return "--replay needs a replay file";
    } else if (f == "--dump-ui") {
      if (!value(a.dumpUi) || a.dumpUi.empty()) return "--dump-ui needs a file name";
    } else if (f == "--device-id") {
      if (!value(a.deviceId) || a.deviceId.empty()) return "--device-id needs an identifier";
    } else if (f == "--ads") {
      if (!value(v) || (v != "ready" && v != "unready" && v != "fail" && v != "skip" && v != "offline"))
        return "--ads needs one of: ready, unready, fail, skip, offline";
      o.ads = v;
    } else {
      return "unknown option: " + engine::Debug::Excerpt(f);
    }
  }
  if (o.headless && !a.screenshot.empty()) return "--screenshot needs a window (drop --headless)";
  if (a.dailyMode != 0 && a.scene) return "--daily opens its own scene (drop --scene)";
  if (a.dailyMode != 0 && !a.replay.empty()) return "--replay plays the run as recorded (drop --daily)";
  if (!a.replay.empty() && (a.scene || o.botReaction > 0 || o.autoplay || o.autostart))
    return "--replay plays the run as recorded: no --scene, --bot, --autoplay or --autostart";
  return "";
}

// Lines may quote file contents, so they are made printable.
int Fail(const std::string& line, int code) {
  std::cerr << "huebound: " << engine::Debug::Printable(line) << "\n";
  return code;
}

}  // namespace

int RunProgram(int argc, char** argv, PlatformFactory windowed) {
  Args args;
  std::string err = Parse(argc, argv, args);
  // Registered with default options first so usage can list what this build has.
  RegisterAllScenes({});
  if (!err.empty()) {
    std::cerr << "huebound: " << engine::Debug::Printable(err) << "\n" << Usage();
    return 2;
  }
  if (args.help) {
    std::cout << Usage();
    return 0;
  }
  const Options& o = args.options;
  if (!o.headless && !windowed) return Fail("this build has no window; use --headless", 2);

  if (!args.dataDir.empty()) engine::Application::SetPersistentDataPath(args.dataDir);
  if (!args.deviceId.empty()) engine::Application::SetDeviceUniqueIdentifier(args.deviceId);

  engine::InputScript script;
  if (!args.inputScript.empty()) {
    std::string error;
    auto parsed = engine::InputScript::Load(args.inputScript, &error);
    if (!parsed) return Fail(error, 2);
    script = std::move(*parsed);
  }

  // A replay is read whole before anything starts: a file it refuses names why in one line.
  std::optional<Replay> replay;
  if (!args.replay.empty()) {
    std::string why;
    replay.emplace();
    if (ReadReplay(args.replay, &*replay, &why) != ReplayRead::ok) return Fail(args.replay + ": " + why, 2);
    args.scene = replay->scene;
  }

  // The scenes take their options once, here: the command line's switches and the desktop
  // player's keys and marks (read from the data directory chosen above).
  content::SceneOptions sceneOptions;
  sceneOptions.autoplay = o.autoplay;
  sceneOptions.autostart = o.autostart;
  sceneOptions.ads = o.ads;
  DesktopSettings::Get().ApplyTo(sceneOptions);
  RegisterAllScenes(sceneOptions);
  if (args.today) DailyRun::SetToday(*args.today);
  int scene = args.dailyMode != 0 ? SceneIndex::endlessJump + args.dailyMode - 1 : args.scene.value_or(0);
  if (!engine::SceneManager::HasScene(scene))
    return Fail("no scene with build index " + std::to_string(scene), 2);
  // A level file that does not load is refused here, with the level error, rather than
  // opening an empty scene.
  if (std::string error = content::LevelLoadError(scene); !error.empty()) return Fail(error, 2);

  // Headless runs repeat exactly: a fixed seed unless one is given, fixed frame time.
  if (o.seedGiven) engine::Random::InitState(static_cast<uint64_t>(o.seed));
  else if (o.headless) engine::Random::InitState(1);
  else engine::Random::InitState(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // Whatever the seed: a daily run draws from its date's.
  if (args.dailyMode != 0) DailyRun::Begin(args.dailyMode);

  // The desktop settings (window size, colour keys, colour-blind marks) apply to windowed
  // and headless runs alike; flags given on the command line win over them.
  DesktopSettings::ApplyAtStartup(args.platform);
  PlayerSettings::ApplyLanguage();
  // A player's window, from the settings or the flags, opens within the screen and readable.
  args.platform.keepToDisplay = true;
  std::unique_ptr<engine::Platform> platform = o.headless ? engine::MakeHeadlessPlatform() : windowed();
  engine::Debug::SetEcho(args.verbose ? engine::Debug::Echo::All : engine::Debug::Echo::WarningsAndErrors);
  if (!platform->Init(args.platform)) {
    if (std::string why = platform->noDisplay(); !why.empty()) return Fail(why, 2);
    return Fail("cannot open the window", 1);
  }
  // What the loader prepares is kept for the next start; headless runs prepare no pixels,
  // and so neither read nor write the player's cache.
  if (const std::string cache = engine::Application::cachePath(); !platform->headless() && !cache.empty())
    engine::PreparedCache::Open(cache + "/prepared");
  PlayerSettings::Current().fullscreen = platform->windowState().fullscreen;
  PlayerSettings::applyFullscreen = [p = platform.get()](bool on) { p->SetFullscreen(on); };
  if (!platform->headless()) PlayerSettings::windowFullscreen = [p = platform.get()] { return p->windowState().fullscreen; };

  long frames = args.frames.value_or(o.headless && !replay ? 600 : 0);
  if (!args.screenshot.empty() && !args.frames) frames = 120;

  // A save must never hold up a frame: a new record every few frames of endless play would
  // otherwise wait for the disk each time.
  SaveStore::SetBackgroundWrites(true);
  // A person's draws repeat with the game's: the same seed, or the headless run's fixed one.
  if (o.botPerson) MakePersonBot(o.seedGiven ? static_cast<unsigned>(o.seed) : o.headless ? 1u : std::random_device{}(), o.botOnePointer);
  else if (o.botReaction > 0) MakeBot(o.botReaction, o.botOnePointer);
  if (replay) {
    std::string why;
    if (!content::StartReplay(*replay, &why)) return Fail(args.replay + ": " + why, 2);
  } else {
    engine::SceneManager::LoadScene(scene);
  }
  // The frames own what they use: in a browser page they run after this function returns.
  struct Run {
    std::unique_ptr<engine::Platform> platform;
    engine::InputScript script;
    std::string screenshot, dumpUi, record;
    bool replaying = false;
    double lastTick = 0;  // the real clock in whole ticks of Replay::kTick
    std::optional<int> untilScene;
    long frames = 0, f = 0;
    double last = 0;
    int exitCode = 0;
  };
  auto run = std::make_shared<Run>();
  run->platform = std::move(platform);
  run->script = std::move(script);
  run->screenshot = args.screenshot;
  run->dumpUi = args.dumpUi;
  run->record = args.record;
  run->replaying = replay.has_value();
  run->untilScene = args.untilScene;
  run->frames = frames;
  run->last = run->platform->NowSeconds();
  run->lastTick = std::floor(run->last / Replay::kTick);
  constexpr float kHeadlessFrame = 1.0f / 60.0f;
  auto frame = [run] {
    engine::Platform& platform = *run->platform;
    const long f = ++run->f;
    platform.PollEvents();
    if (platform.closeRequested()) return false;
    // A window's frame time in whole ticks, so a run records it in a byte or two.
    const double now = platform.NowSeconds();
    const double tick = std::floor(now / Replay::kTick);
    const float dt = platform.headless() ? kHeadlessFrame : static_cast<float>(tick - run->lastTick) * Replay::kTick;
    run->last = now;
    run->lastTick = tick;
    // With a replay from the command line, a script's presses are the watcher's: they reach
    // the replay's bar. Headless, the run ends with the replay (its last frame, or its exit).
    run->script.ApplyFrame(static_cast<uint64_t>(f));
    if (!content::PlayReplayFrame()) engine::Engine::Get().Frame(dt);
    if (run->replaying && platform.headless()) {
      const Replay* playing = content::PlayingReplay();
      if (!playing || content::ReplayFramesPlayed() >= playing->frames.size()) return false;
    }
    platform.Render();
    // For the start-up benchmark: the moment a scene is first on the screen, on stdout.
    if (run->untilScene && engine::SceneManager::activeBuildIndex() == *run->untilScene) {
      std::cout << "scene " << *run->untilScene << " shown" << std::endl;
      return false;
    }
    if (run->frames > 0 && f >= run->frames) {
      if (!run->screenshot.empty() && !platform.SaveScreenshot(run->screenshot)) {
        run->exitCode = Fail("cannot save the screenshot " + run->screenshot, 1);
      }
      return false;
    }
    return !engine::Application::quitRequested();
  };
  auto done = [run] {
    // Art and music still being made are for frames that will not come: stopped, not waited
    // for (and kept nowhere, the cache included). The saves go on: they are the store's own.
    engine::SceneManager::StopBackgroundWork();
    Game::SaveRecordNow();  // the player's progress is on the disk before the program says it is done
    if (auto* notice = engine::FindFirst<StorageNotice>()) notice->ShowStatus();  // and how that went
    if (!run->dumpUi.empty()) {
      std::string why;
      if (!content::WriteUiDump(run->dumpUi, &why)) run->exitCode = Fail("cannot write " + run->dumpUi + ": " + why, 1);
    }
    std::string outcome = content::DescribeOutcome();
    if (!outcome.empty()) std::cout << outcome << "\n";
    if (!run->record.empty()) {
      content::FinishRun();
      std::string why;
      if (!content::LastRun()) run->exitCode = Fail("no run to record in " + run->record + ": no play scene was played", 1);
      else if (!WriteReplay(run->record, *content::LastRun(), &why))
        run->exitCode = Fail("cannot write " + run->record + ": " + why, 1);
    }
    if (!run->platform->headless()) DesktopSettings::RememberWindow(run->platform->windowState());
    PlayerSettings::applyFullscreen = nullptr;
    PlayerSettings::windowFullscreen = nullptr;
    run->platform->ShutdownAtExit();  // the process ends right after
  };
  run->platform->RunFrames(frame, done);
  return run->exitCode;
}

}  // namespace app
