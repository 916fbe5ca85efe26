// huebound-replay: checks and describes recorded runs, reading them the way the game does.
//   huebound-replay verify FILE   replays the run headless; prints the score it reaches and
//                                 whether it matches the one the file claims (exit 0 if it
//                                 does, 1 if not, 2 for a file the game refuses)
//   huebound-replay info FILE     what the file holds
// --assets DIR reads the level files from DIR/levels (where no environment reaches the
// program, as under node).
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "content/Replays.h"
#include "content/RunState.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "state/Replay.h"
#include "state/SceneIndex.h"

namespace {

// Both commands start from one Replay that main decodes with ReadReplay, so a file refused there
// reaches neither of them. Info only formats the decoded fields and runs no game code. Verify
// plays the frames through the engine and compares the outcome text it reaches with the text
// stored in the file. The engine's settings belong to the whole process, so Verify makes them
// before it starts the run.
constexpr const char* kUsage =
    "usage: huebound-replay verify FILE   replay it headless and check the score it claims\n"
    "       huebound-replay info FILE     show what it holds\n"
    "       (either may take --assets DIR: the game's data folder)\n";

// The endless names are picked by distance from endlessJump, so their order must follow the scene
// numbers. Levels are counted from 1: firstLevel gives "level 1" and firstLevel + 2 gives "level
// 3".
std::string SceneName(int scene) {
  static const char* const kEndless[] = {"endless jump", "endless in-box", "endless cannon", "endless fall"};
  if (SceneIndex::IsEndless(scene)) return kEndless[scene - SceneIndex::endlessJump];
  if (scene >= SceneIndex::firstLevel && scene <= SceneIndex::lastLevel)
    return "level " + std::to_string(scene - SceneIndex::firstLevel + 1);
  return "scene " + std::to_string(scene);
}

// Adds up the frames' recorded dt, so this is the run's own time, not the time a replay takes; no
// frames give 0.
double Seconds(const Replay& r) {
  double s = 0;
  for (const Replay::Frame& f : r.frames) s += f.dt;
  return s;
}

int Info(const std::string& file, const Replay& r) {
  size_t events = 0;
  for (const Replay::Frame& f : r.frames) events += f.events.size();
  std::error_code ec;
  // The error_code form does not throw, so a file that cannot be sized does not stop the listing.
  const auto bytes = std::filesystem::file_size(file, ec);
  std::printf("file      %s (%llu bytes, format version %d)\n", file.c_str(), static_cast<unsigned long long>(bytes),
              Replay::kVersion);
  std::printf("build     %s\n", r.build.c_str());
  std::printf("run       %s (scene %d), %zu frames, %.1f s, %zu input events\n", SceneName(r.scene).c_str(), r.scene,
              r.frames.size(), Seconds(r), events);
  std::printf("claims    %s\n", r.outcome.c_str());
  std::printf("random    seed %llu after %llu draws\n", static_cast<unsigned long long>(r.seed),
              static_cast<unsigned long long>(r.draws));
  std::string records;
  // Entry 0 is left out, and the space goes before each entry but the first printed: {0, 7, 9}
  // gives "7 9".
  for (size_t i = 1; i < r.records.size(); ++i) records += (i > 1 ? " " : "") + std::to_string(r.records[i]);
  std::printf("progress  colour mode %d, level %d, coins %d, face %d, stars %d, records %s\n", r.colorMode,
              r.currentLevel, r.coins, r.face, r.stars, records.c_str());
  // The joined ads text is a temporary that lives until the end of this whole statement, so its
  // c_str() is still valid while printf reads it.
  std::printf("settings  keys %s %s %s, %s, tap mixing %s, marks %s, reduced motion %s%s%s%s\n",
              engine::KeyName(r.colourKeys[0]).c_str(), engine::KeyName(r.colourKeys[1]).c_str(),
              engine::KeyName(r.colourKeys[2]).c_str(), r.leftHanded ? "left-handed" : "right-handed",
              r.tapMixing == 0 ? "mouse" : r.tapMixing == 1 ? "always" : "off", r.colourMarks ? "on" : "off",
              r.reducedMotion ? "on" : "off", r.autoplay ? ", auto-play" : "", r.autostart ? ", auto-start" : "",
              r.ads.empty() ? "" : (", ads " + r.ads).c_str());
  std::printf("screen    %.0f..%.0f x %.0f..%.0f canvas units\n", r.visible.left, r.visible.right, r.visible.bottom,
              r.visible.top);
  return 0;
}

int Verify(const Replay& r) {
  // Headless, in a data folder of its own: the check touches no player's saves and waits
  // for no running game's lock.
  char tmpl[] = "/tmp/huebound-replay-XXXXXX";
  // mkdtemp fills in the X's in place, so tmpl has to be a writable array; dir points into it and
  // is valid only while tmpl is.
  const char* dir = mkdtemp(tmpl);
  if (!dir) {
    std::cerr << "huebound-replay: cannot make a scratch folder\n";
    return 2;
  }
  engine::Application::SetHeadless(true);
  engine::Application::SetPersistentDataPath(dir);
  engine::Application::SetDeviceUniqueIdentifier("huebound-replay-check");
  engine::Debug::SetEcho(engine::Debug::Echo::None);
  content::RegisterScenes({});
  std::string why;
  if (!content::StartReplay(r, &why)) {
    std::cerr << "huebound-replay: " << why << "\n";
    return 2;
  }
  // The body is empty because StepReplay does the work; the run is over when it returns false.
  while (content::StepReplay()) {
  }
  // The outcome and the hash are copied into strings while the run is still up, before EndReplay
  // and Reset.
  const std::string reached = content::DescribeOutcome();
  const std::string hash = content::RunStateHash();
  content::EndReplay();
  engine::Engine::Reset();
  std::filesystem::remove_all(dir);
  // A match is exact equality of the two outcome texts. The state hash is printed for comparing
  // runs and has no part in the verdict.
  std::printf("claimed %s\nreached %s\nstate %s\n%s\n", r.outcome.c_str(), reached.c_str(), hash.c_str(),
              reached == r.outcome ? "matches" : "does not match");
  return reached == r.outcome ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Takes the first --assets that has a value after it and removes the pair, so verify FILE
  // --assets DIR leaves the two arguments checked below. A trailing --assets without a value stays
  // in the list and fails that count. The erase shifts the later arguments, so the loop stops
  // there.
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--assets") {
      // Set before the erase, while args[i + 1] is still the folder; the 1 replaces a value
      // already in the environment.
      setenv("HUEBOUND_ASSETS", args[i + 1].c_str(), 1);
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      break;
    }
  if (args.size() != 2 || (args[0] != "verify" && args[0] != "info")) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string& file = args[1];
  Replay replay;
  std::string why;
  if (ReadReplay(file, &replay, &why) != ReplayRead::ok) {
    std::cerr << "huebound-replay: " << engine::Debug::Printable(file + ": " + why) << "\n";
    return 2;
  }
  return args[0] == "info" ? Info(file, replay) : Verify(replay);
}
