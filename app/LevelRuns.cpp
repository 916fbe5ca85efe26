#include "app/LevelRuns.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>

#include "content/levels/LevelData.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "state/Game.h"

namespace app {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The outcome is read every this many frames.
constexpr int kOutcomeEvery = 6;

// The report's two reaction times (seconds).
constexpr float kQuickReaction = 0.3f, kSlowReaction = 0.45f;
constexpr int kLevelsPerPage = 12;

const char* ModeName(int gameMode) {
  static const char* const names[] = {"?", "jump", "in-box", "cannon", "fall"};
  return gameMode >= 1 && gameMode <= 4 ? names[gameMode] : "?";
}

}  // namespace

RunOutcome RunLevelOnce(const LevelRun& run) {
  engine::Engine::Reset();
  engine::Input::Reset();
  engine::Random::InitState(run.seed);
  content::SceneOptions options;
  options.autoplay = options.autostart = run.autoplay;
  options.ads = "ready";  // a watched video ends at once
  content::RegisterScenes(options);
  Bot* bot = run.person        ? MakePersonBot(run.seed, run.onePointer)
             : run.botReaction ? MakeBot(*run.botReaction, run.onePointer)
                               : nullptr;
  Game::colorMode = run.colorMode;
  engine::SceneManager::LoadScene(run.buildIndex);
  RunOutcome out;
  for (int f = 1; f <= run.frameLimit; ++f) {
    engine::Engine::Get().Frame(kFrame);
    if (f % kOutcomeEvery) continue;
    const std::string state = content::DescribeOutcome();
    const bool won = state.rfind("won", 0) == 0, lost = state.rfind("lost", 0) == 0;
    // Auto-play never takes the offer: a continue is a loss.
    const bool offered = state.rfind("continue", 0) == 0 && !bot;
    if (won || lost || offered) {
      out.won = won;
      out.frames = f;
      break;
    }
    if (f + kOutcomeEvery > run.frameLimit) {
      out.stuck = true;
      out.frames = f;
    }
  }
  if (bot) out.bot = bot->record;
  engine::Engine::Reset();
  return out;
}

float ShortestDecision(int buildIndex, int seeds) {
  float shortest = std::numeric_limits<float>::infinity();
  for (int s = 1; s <= seeds; ++s)
    shortest = std::min(shortest, RunLevelOnce({buildIndex, static_cast<unsigned>(s), false, kQuickReaction}).bot.shortestDecision);
  return shortest;
}

namespace {

struct ReportOptions {
  int first = 1, last = Game::noOfLevels;
  int seeds = 20;
  int jobs = 0;
  bool autoplayOnly = false;  // only auto-play's runs; fails when one of them is not won
};

struct LevelLine {
  int level = 0;
  std::string text;
  double quickRate = 0, slowRate = 0, personRate = 0;
};

std::string LevelReport(int level, int seeds, bool autoplayOnly, double* quickRate, double* slowRate,
                        double* personRate, bool* allWon) {
  const int scene = level + Game::startNoramlSceneNo;
  const content::LevelData* data = nullptr;
  try {
    data = content::FindLevelData(scene);
  } catch (const content::LevelDataError& e) {
    return std::string("error: ") + e.what();
  }
  if (!data) return "no level file";
  int autoWins = 0, autoFrames = 0, quick = 0, slow = 0, person = 0, unforeseen = 0;
  float shortest = std::numeric_limits<float>::infinity();
  for (int s = 1; s <= seeds; ++s) {
    RunOutcome a = RunLevelOnce({scene, static_cast<unsigned>(s), true, std::nullopt});
    autoWins += a.won;
    if (s == 1) autoFrames = a.won ? a.frames : -1;
    if (autoplayOnly) continue;
    RunOutcome q = RunLevelOnce({scene, static_cast<unsigned>(s), false, kQuickReaction});
    quick += q.won;
    shortest = std::min(shortest, q.bot.shortestDecision);
    unforeseen += q.bot.unforeseen;
    RunOutcome w = RunLevelOnce({scene, static_cast<unsigned>(s), false, kSlowReaction});
    slow += w.won;
    LevelRun p{scene, static_cast<unsigned>(s), false, std::nullopt};
    p.person = true;
    person += RunLevelOnce(p).won;
  }
  *quickRate = 100.0 * quick / seeds;
  *slowRate = 100.0 * slow / seeds;
  *personRate = 100.0 * person / seeds;
  *allWon = autoWins == seeds;
  std::ostringstream o;
  const std::string walls = data->gameMode == 4 ? std::to_string(data->noOfHits) + " hits" : std::to_string(data->walls.size());
  o << std::setw(2) << std::setfill('0') << level << std::setfill(' ') << "  " << std::setw(6) << std::left
    << ModeName(data->gameMode) << std::right << std::setw(8) << walls << std::setw(8)
    << (autoFrames < 0 ? std::string("lost") : std::to_string(autoFrames)) << std::setw(8)
    << (std::to_string(autoWins) + "/" + std::to_string(seeds)) << std::setw(7) << std::fixed << std::setprecision(0)
    << 100.0 * quick / seeds << "%" << std::setw(7) << *slowRate << "%" << std::setw(7) << *personRate << "%"
    << std::setw(8) << std::setprecision(2)
    << (std::isfinite(shortest) ? shortest : 0.0f) << " s";
  if (unforeseen) o << "  (" << unforeseen << " unforeseen)";
  return o.str();
}

bool ParseRange(const std::string& s, int& a, int& b) {
  if (std::sscanf(s.c_str(), "%d-%d", &a, &b) == 2) return a >= 1 && b >= a && b <= Game::noOfLevels;
  if (std::sscanf(s.c_str(), "%d", &a) == 1) {
    b = a;
    return a >= 1 && a <= Game::noOfLevels;
  }
  return false;
}

}  // namespace

std::vector<std::optional<std::string>> InWorkers(int count, int jobs, const std::function<std::string(int)>& work,
                                                 std::string* error) {
  std::vector<std::optional<std::string>> results(static_cast<size_t>(std::max(count, 0)));
  if (jobs <= 0) jobs = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  jobs = std::max(1, std::min(jobs, count));
  char tmpl[] = "/tmp/huebound-runs-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) {
    *error = "cannot make a scratch directory";
    return results;
  }
  std::vector<pid_t> workers;
  for (int j = 0; j < jobs && count > 0; ++j) {
    const pid_t pid = fork();
    if (pid < 0) {
      *error = "cannot start a worker";
      break;
    }
    if (pid == 0) {
      const std::string mine = std::string(dir) + "/worker-" + std::to_string(j);
      std::filesystem::create_directories(mine + "/data");
      engine::Application::SetPersistentDataPath(mine + "/data");
      engine::Application::SetDeviceUniqueIdentifier("report-device-0123456789");
      std::ofstream file(mine + "/results");
      for (int k = j; k < count; k += jobs) {
        std::string text = work(k);
        std::replace(text.begin(), text.end(), '\n', ' ');
        file << k << "\t" << text << "\n" << std::flush;
      }
      _exit(0);
    }
    workers.push_back(pid);
  }
  for (pid_t pid : workers) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  for (size_t j = 0; j < workers.size(); ++j) {
    std::ifstream file(std::string(dir) + "/worker-" + std::to_string(j) + "/results");
    std::string line;
    while (std::getline(file, line)) {
      const size_t tab = line.find('\t');
      const int k = std::atoi(line.substr(0, tab).c_str());
      if (tab != std::string::npos && k >= 0 && k < count) results[static_cast<size_t>(k)] = line.substr(tab + 1);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return results;
}

int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ReportOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--levels" && hasValue && ParseRange(args[i + 1], o.first, o.last)) {
      ++i;
    } else if (a == "--seeds" && hasValue && std::atoi(args[i + 1].c_str()) > 0) {
      o.seeds = std::atoi(args[++i].c_str());
    } else if (a == "--autoplay-only") {
      o.autoplayOnly = true;
    } else if (a == "--jobs" && hasValue && std::atoi(args[i + 1].c_str()) > 0) {
      o.jobs = std::atoi(args[++i].c_str());
    } else {
      err << "huebound-levels: report: bad option " << engine::Debug::Printable(a) << "\n";
      return 2;
    }
  }
  engine::Debug::SetEcho(engine::Debug::Echo::None);
  std::vector<int> levels;
  for (int l = o.first; l <= o.last; ++l) levels.push_back(l);
  std::string error;
  const std::vector<std::optional<std::string>> results = InWorkers(
      static_cast<int>(levels.size()), o.jobs,
      [&](int k) {
        double quick = 0, slow = 0, person = 0;
        bool allWon = false;
        const std::string text = LevelReport(levels[k], o.seeds, o.autoplayOnly, &quick, &slow, &person, &allWon);
        std::ostringstream line;
        line << levels[k] << "\t" << quick << "\t" << slow << "\t" << person << "\t" << allWon << "\t" << text;
        return line.str();
      },
      &error);
  if (!error.empty()) {
    err << "huebound-levels: report: " << error << "\n";
    return 1;
  }
  bool failed = false;
  std::map<int, LevelLine> lines;
  for (const std::optional<std::string>& result : results) {
    if (!result) continue;
    LevelLine l;
    bool allWon = false;
    std::istringstream in(*result);
    in >> l.level >> l.quickRate >> l.slowRate >> l.personRate >> allWon;
    in.get();
    std::getline(in, l.text, '\0');
    lines[l.level] = l;
    failed = failed || !allWon;
  }

  out << "level mode     walls  frames    auto   bot300  bot450  person  shortest decision\n";
  for (int l : levels) {
    auto it = lines.find(l);
    out << (it == lines.end() ? std::to_string(l) + "  (no result)" : it->second.text) << "\n";
    failed = failed || it == lines.end();
  }
  out << "\npage  levels  bot300 mean  bot450 mean  person mean\n";
  for (int page = (o.first - 1) / kLevelsPerPage; page <= (o.last - 1) / kLevelsPerPage; ++page) {
    double quick = 0, slow = 0, person = 0;
    int n = 0;
    for (const auto& [level, l] : lines)
      if ((level - 1) / kLevelsPerPage == page) quick += l.quickRate, slow += l.slowRate, person += l.personRate, ++n;
    if (n)
      out << std::setw(4) << page + 1 << "  " << std::setw(2) << page * kLevelsPerPage + 1 << "-" << std::setw(2)
          << std::left << std::setw(2) << (page + 1) * kLevelsPerPage << std::right << std::setw(10) << std::fixed
          << std::setprecision(1) << quick / n << "%" << std::setw(12) << slow / n << "%" << std::setw(12)
          << person / n << "%\n";
  }
  return failed ? 1 : 0;
}

}  // namespace app
