/*
 * Plays levels with a fixed time step, by auto-play or by a bot, and turns the share of seeds won
 * into a table or into a check of the difficulty curve. RunLevelOnce is the base: one seeded game
 * between two engine resets. The engine and game state are process-wide, so InWorkers runs games
 * side by side in forked processes, each handing back one line of text per item. RunReport and
 * RunCurve pack numbers into that line in the child and unpack them in the parent, so both ends
 * must agree on the order of fields. CurveFaults then judges the person's rates level by level and
 * page by page.
 */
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
#include "state/Mode.h"

namespace app {

namespace {

// Game time advances by this step whatever the real speed, so a run of 600 frames is ten seconds
// of play.
constexpr float kFrame = 1.0f / 60.0f;
// The outcome is read every this many frames.
constexpr int kOutcomeEvery = 6;

// The report's two reaction times (seconds).
constexpr float kQuickReaction = 0.3f, kSlowReaction = 0.45f;

// 35%, 52.5%
std::string Percent(double v) {
  // A whole number gets no decimals, anything else gets one.
  std::ostringstream o;
  o << std::fixed << std::setprecision(v == std::floor(v) ? 0 : 1) << v << "%";
  return o.str();
}

const char* ModeName(int gameMode) {
  static const char* const names[] = {"?", "jump", "in-box", "cannon", "fall"};
  // Entry 0 only fills the slot so that modes 1 to 4 index the table directly.
  return gameMode >= 1 && gameMode <= 4 ? names[gameMode] : "?";
}

}  // namespace

// The order matters: the engine and input are reset and the random state seeded before anything is
// built, and the scenes are registered and the colour mode set before the level loads.
RunOutcome RunLevelOnce(const LevelRun& run) {
  engine::Engine::Reset();
  engine::Input::Reset();
  engine::Random::InitState(run.seed);
  content::SceneOptions options;
  options.autoplay = options.autostart = run.autoplay;
  options.ads = "ready";  // a watched video ends at once
  content::RegisterScenes(options);
  // A person takes precedence over a plain reaction time. With neither there is no bot, and the
  // scene options alone decide whether the level plays itself.
  Bot* bot = run.person        ? MakePersonBot(run.seed, run.onePointer)
             : run.botReaction ? MakeBot(*run.botReaction, run.onePointer)
                               : nullptr;
  Game::colorMode = run.colorMode;
  engine::SceneManager::LoadScene(run.buildIndex);
  RunOutcome out;
  for (int f = 1; f <= run.frameLimit; ++f) {
    engine::Engine::Get().Frame(kFrame);
    // Outcomes are seen at frames 6, 12, 18 and so on, so a win at frame 100 is reported as 102.
    if (f % kOutcomeEvery) continue;
    const std::string state = content::DescribeOutcome();
    // rfind with position 0 tests for a prefix, so whatever follows the word in the description
    // does not matter.
    const bool won = state.rfind("won", 0) == 0, lost = state.rfind("lost", 0) == 0;
    // Auto-play never takes the offer: a continue is a loss.
    const bool offered = state.rfind("continue", 0) == 0 && !bot;
    // With a bot in play a "continue" is not an ending: the loop goes on until a win, a loss or
    // the limit.
    if (won || lost || offered) {
      out.won = won;
      out.frames = f;
      break;
    }
    // True at the last look the limit allows. With a limit of 100 that is frame 96, since 102
    // would be past it, and the run counts as stuck there.
    if (f + kOutcomeEvery > run.frameLimit) {
      out.stuck = true;
      out.frames = f;
    }
  }
  // Copied out before the reset below tears the game down.
  if (bot) out.bot = bot->record;
  engine::Engine::Reset();
  return out;
}

// Uses seeds 1 to `seeds` at the quick reaction time. The result stays infinite when there are no
// seeds to play.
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
  // 0 lets InWorkers use one worker per online processor.
  int jobs = 0;
  bool autoplayOnly = false;  // only auto-play's runs; fails when one of them is not won
};

// One level's result as the parent reads it back: `text` is the finished table row, and the
// numbers feed the page means.
struct LevelLine {
  int level = 0;
  std::string text;
  double quickRate = 0, slowRate = 0;
  PersonRates person;
};

// The person's share of seeds won in one colour mode (per cent). Given `enough`, it stops
// at that many wins, so the share is then a lower bound.
double PersonWins(int scene, int colorMode, int seeds, int enough = std::numeric_limits<int>::max()) {
  // The divisor is the full number of seeds even after an early stop. With 20 seeds and `enough`
  // at 7, the seventh win ends the loop and gives 35%, however many seeds were left.
  int won = 0;
  for (int s = 1; s <= seeds && won < enough; ++s) {
    LevelRun p{scene, static_cast<unsigned>(s), false, std::nullopt};
    p.person = true;
    p.colorMode = colorMode;
    won += RunLevelOnce(p).won;
  }
  return 100.0 * won / seeds;
}

// The wins in a third of the seeds, and whether a share (per cent) is at least a third.
int AThirdOf(int seeds) { return (seeds + 2) / 3; }
// Agrees with AThirdOf, which rounds up: 20 seeds need 7 wins, and 35 * 3 = 105 passes, while 6
// wins give 90 and fail. The small tolerance keeps an exact third, such as 3 of 9, from failing by
// rounding.
bool AThird(double share) { return share * 3 >= 100.0 - 1e-9; }

// Returns the table row, or a message when the level has no usable data. On those early returns
// the rates and `allWon` keep the values the caller set, so RunReport's initial false makes such a
// level a failure.
std::string LevelReport(int level, int seeds, bool autoplayOnly, double* quickRate, double* slowRate,
                        PersonRates* person, bool* allWon) {
  const int scene = level + Game::startNoramlSceneNo;
  const content::LevelData* data = nullptr;
  try {
    data = content::FindLevelData(scene);
  } catch (const content::LevelDataError& e) {
    return std::string("error: ") + e.what();
  }
  if (!data) return "no level file";
  person->level = level;
  person->gameMode = data->gameMode;
  int autoWins = 0, autoFrames = 0, quick = 0, slow = 0, unforeseen = 0;
  float shortest = std::numeric_limits<float>::infinity();
  for (int s = 1; s <= seeds; ++s) {
    // Auto-play and both bots get the same seeds, so their columns compare like with like.
    RunOutcome a = RunLevelOnce({scene, static_cast<unsigned>(s), true, std::nullopt});
    autoWins += a.won;
    // The frames column describes seed 1 alone; -1 marks a run that was not won and is printed as
    // "lost".
    if (s == 1) autoFrames = a.won ? a.frames : -1;
    if (autoplayOnly) continue;
    RunOutcome q = RunLevelOnce({scene, static_cast<unsigned>(s), false, kQuickReaction});
    quick += q.won;
    shortest = std::min(shortest, q.bot.shortestDecision);
    unforeseen += q.bot.unforeseen;
    RunOutcome w = RunLevelOnce({scene, static_cast<unsigned>(s), false, kSlowReaction});
    slow += w.won;
  }
  // The person plays each colour mode without an early stop, so these are true shares and not
  // lower bounds.
  if (!autoplayOnly)
    for (int mode = MyFunctions::Mode::colors3; mode <= MyFunctions::Mode::colors6Swap; ++mode)
      person->won[mode] = PersonWins(scene, mode, seeds);
  *quickRate = 100.0 * quick / seeds;
  *slowRate = 100.0 * slow / seeds;
  *allWon = autoWins == seeds;
  std::ostringstream o;
  const std::string walls = data->gameMode == 4 ? std::to_string(data->noOfHits) + " hits" : std::to_string(data->walls.size());
  // The width applies to the next item only, but fill, alignment and precision persist, which is
  // why the zero fill and left alignment are undone at once. The precision of 0 also covers the
  // person columns below.
  o << std::setw(2) << std::setfill('0') << level << std::setfill(' ') << "  " << std::setw(6) << std::left
    << ModeName(data->gameMode) << std::right << std::setw(8) << walls << std::setw(8)
    << (autoFrames < 0 ? std::string("lost") : std::to_string(autoFrames)) << std::setw(8)
    << (std::to_string(autoWins) + "/" + std::to_string(seeds)) << std::setw(7) << std::fixed << std::setprecision(0)
    << 100.0 * quick / seeds << "%" << std::setw(7) << *slowRate << "%";
  for (int mode = MyFunctions::Mode::colors3; mode <= MyFunctions::Mode::colors6Swap; ++mode)
    o << std::setw(7) << person->won[mode] << "%";
  // With --autoplay-only no bot has played, so `shortest` is still infinite and is shown as 0.00.
  o << std::setw(8) << std::setprecision(2) << (std::isfinite(shortest) ? shortest : 0.0f) << " s";
  if (unforeseen) o << "  (" << unforeseen << " unforeseen)";
  return o.str();
}

// The pair is tried first, because a lone "%d" would also accept "3-7" and stop at 3. A single "5"
// gives 5 to 5. Both outputs may have been written even when the range is refused.
bool ParseRange(const std::string& s, int& a, int& b) {
  if (std::sscanf(s.c_str(), "%d-%d", &a, &b) == 2) return a >= 1 && b >= a && b <= Game::noOfLevels;
  if (std::sscanf(s.c_str(), "%d", &a) == 1) {
    b = a;
    return a >= 1 && a <= Game::noOfLevels;
  }
  return false;
}

}  // namespace

// Returns one slot per item, in item order. A slot stays empty when its worker ended before
// writing that result, so callers must check each one as well as `error`. `work` runs in a child
// process: what it changes in memory is lost, and only its returned string comes back.
std::vector<std::optional<std::string>> InWorkers(int count, int jobs, const std::function<std::string(int)>& work,
                                                 std::string* error) {
  std::vector<std::optional<std::string>> results(static_cast<size_t>(std::max(count, 0)));
  // sysconf gives -1 when it cannot tell, hence the floor of one.
  if (jobs <= 0) jobs = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  // No more workers than items, since the extra ones would have nothing to do.
  jobs = std::max(1, std::min(jobs, count));
  // Every run saves progress, a few files at its start and its end: kept in memory where
  // the machine has a memory file system, so the runs do not wait on the disk.
  char shm[] = "/dev/shm/huebound-runs-XXXXXX", tmp[] = "/tmp/huebound-runs-XXXXXX";
  // mkdtemp fills in the X's in place and returns a pointer to the same array, so `dir` is valid
  // only while these arrays live. When the memory file system refuses a directory, /tmp is tried
  // next.
  const char* dir = std::filesystem::is_directory("/dev/shm") ? mkdtemp(shm) : nullptr;
  if (!dir) dir = mkdtemp(tmp);
  if (!dir) {
    *error = "cannot make a scratch directory";
    return results;
  }
  std::vector<pid_t> workers;
  for (int j = 0; j < jobs && count > 0; ++j) {
    const pid_t pid = fork();
    // The workers already started are still waited for and their results collected; `error` tells
    // the caller that the set is incomplete.
    if (pid < 0) {
      *error = "cannot start a worker";
      break;
    }
    if (pid == 0) {
      // A data folder for each worker keeps runs in parallel from reading or overwriting each
      // other's progress.
      const std::string mine = std::string(dir) + "/worker-" + std::to_string(j);
      std::filesystem::create_directories(mine + "/data");
      engine::Application::SetPersistentDataPath(mine + "/data");
      engine::Application::SetDeviceUniqueIdentifier("report-device-0123456789");
      std::ofstream file(mine + "/results");
      // Items are dealt out in strides: with 10 items and 4 jobs, worker 1 takes 1, 5 and 9.
      // Neighbouring items thus land on different workers.
      for (int k = j; k < count; k += jobs) {
        std::string text = work(k);
        // The parent reads one line per item, so a newline inside the text would split it. Tabs
        // may stay, because only the first one is taken as the separator.
        std::replace(text.begin(), text.end(), '\n', ' ');
        // Flushed each time because _exit runs no destructors, and so that the finished items
        // survive if a later one brings the worker down.
        file << k << "\t" << text << "\n" << std::flush;
      }
      // _exit rather than exit or return: the child must not run the parent's exit handlers, write
      // out its inherited buffers a second time or carry on into the caller's code.
      _exit(0);
    }
    workers.push_back(pid);
  }
  // All the children have to end before their files are read and the folder removed. The exit
  // status is not examined; a worker that died shows up as empty slots.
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
      // The index comes from the file, so it is checked before use, and a line without a tab is
      // dropped.
      if (tab != std::string::npos && k >= 0 && k < count) results[static_cast<size_t>(k)] = line.substr(tab + 1);
    }
  }
  // The error_code form keeps a failed clean-up from throwing away the results.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return results;
}

// Returns 2 for a bad option, 1 when the workers could not be set up, a level has no result or
// auto-play missed a win, and otherwise 0.
int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ReportOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // A value that does not parse falls through to the last branch, so the message names the
    // option and not its value.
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
  // Set before the fork, so the workers inherit the silence and log lines do not mix with the
  // table.
  engine::Debug::SetEcho(engine::Debug::Echo::None);
  std::vector<int> levels;
  for (int l = o.first; l <= o.last; ++l) levels.push_back(l);
  std::string error;
  const std::vector<std::optional<std::string>> results = InWorkers(
      static_cast<int>(levels.size()), o.jobs,
      [&](int k) {
        double quick = 0, slow = 0;
        PersonRates person;
        bool allWon = false;
        const std::string text = LevelReport(levels[k], o.seeds, o.autoplayOnly, &quick, &slow, &person, &allWon);
        std::ostringstream line;
        // The order is level, quick, slow, game mode, the person's rates, allWon, text; the loop
        // below reads the same sequence. The text comes last because it contains spaces.
        line << levels[k] << "\t" << quick << "\t" << slow << "\t" << person.gameMode;
        for (int mode = 1; mode <= MyFunctions::Mode::colors6Swap; ++mode) line << "\t" << person.won[mode];
        line << "\t" << allWon << "\t" << text;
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
    in >> l.level >> l.quickRate >> l.slowRate >> l.person.gameMode;
    for (int mode = 1; mode <= MyFunctions::Mode::colors6Swap; ++mode) in >> l.person.won[mode];
    in >> allWon;
    // Drops the tab that separates allWon from the text; the row's own leading characters are then
    // kept as they are.
    in.get();
    // There is no '\0' in the row, so this takes everything that is left.
    std::getline(in, l.text, '\0');
    l.person.level = l.level;
    // Keyed by level, so a level without a result can be found by its absence.
    lines[l.level] = l;
    failed = failed || !allWon;
  }

  // The person plays each colour mode the level select offers: 3 colours for the first
  // star, then 4, 6, and 6 with the buttons swapping.
  out << "level mode     walls  frames    auto   bot300  bot450  person  2-star  3-star  4-star  shortest decision\n";
  for (int l : levels) {
    auto it = lines.find(l);
    out << (it == lines.end() ? std::to_string(l) + "  (no result)" : it->second.text) << "\n";
    failed = failed || it == lines.end();
  }
  out << "\npage  levels  bot300 mean  bot450 mean  person mean  2-star mean  3-star mean  4-star mean\n";
  // Pages count from 0 here and from 1 in print. The printed range is the whole page, even when
  // --levels asked for part of it.
  for (int page = (o.first - 1) / kLevelsPerPage; page <= (o.last - 1) / kLevelsPerPage; ++page) {
    double quick = 0, slow = 0;
    double person[MyFunctions::Mode::colors6Swap + 1] = {};
    int n = 0;
    for (const auto& [level, l] : lines) {
      if ((level - 1) / kLevelsPerPage != page) continue;
      quick += l.quickRate, slow += l.slowRate, ++n;
      for (int mode = 1; mode <= MyFunctions::Mode::colors6Swap; ++mode) person[mode] += l.person.won[mode];
    }
    // `n` counts just the levels that returned a result; a page with none is skipped, which also
    // avoids dividing by zero.
    if (!n) continue;
    out << std::setw(4) << page + 1 << "  " << std::setw(2) << page * kLevelsPerPage + 1 << "-" << std::setw(2)
        << std::left << std::setw(2) << (page + 1) * kLevelsPerPage << std::right << std::setw(10) << std::fixed
        << std::setprecision(1) << quick / n << "%" << std::setw(12) << slow / n << "%";
    for (int mode = 1; mode <= MyFunctions::Mode::colors6Swap; ++mode) out << std::setw(12) << person[mode] / n << "%";
    out << "\n";
  }
  return failed ? 1 : 0;
}

// Expects the levels in rising order, since each one is compared with the element before it.
// Returns one sentence per fault, and an empty list when the curve holds.
std::vector<std::string> CurveFaults(const std::vector<PersonRates>& levels) {
  std::vector<std::string> faults;
  auto fault = [&faults](const std::ostringstream& line) { faults.push_back(line.str()); };
  std::map<int, std::pair<double, int>> pages;  // page -> (sum, levels)
  std::vector<int> modesSeen;
  const PersonRates* before = nullptr;
  for (const PersonRates& l : levels) {
    const double rate = l.won[MyFunctions::Mode::colors3];
    const int page = (l.level - 1) / kLevelsPerPage + 1;
    // A page's entry is created as zeros on its first level, so each page present has at least one
    // level to divide by.
    pages[page].first += rate;
    ++pages[page].second;
    if (rate < kCurveLowestLevel) {
      std::ostringstream o;
      o << "level " << l.level << ": won in " << Percent(rate) << " of seeds, under " << Percent(kCurveLowestLevel);
      fault(o);
    }
    // A page that brings a mode the player has not met starts that mode's own climb: its
    // first level is measured against nothing before it.
    const bool newMode = (l.level - 1) % kLevelsPerPage == 0 &&
                         std::find(modesSeen.begin(), modesSeen.end(), l.gameMode) == modesSeen.end();
    // Only direct neighbours are compared, so a gap in the list starts afresh. A fall from 80% to
    // 65% is a step of 15 points; a rise is negative and passes.
    if (before && before->level + 1 == l.level && !newMode &&
        before->won[MyFunctions::Mode::colors3] - rate > kCurveLargestStep) {
      std::ostringstream o;
      o << "level " << l.level << ": won in " << Percent(rate) << " of seeds, "
        << before->won[MyFunctions::Mode::colors3] - rate << " points under level " << before->level << "'s "
        << Percent(before->won[MyFunctions::Mode::colors3]) << " (at most " << kCurveLargestStep << " a level)";
      fault(o);
    }
    // The mode's number doubles as the star's number in the message. The rates may be lower bounds
    // from runs that stopped early, which is enough for a test against a third.
    if (page <= kStarPages)
      for (int mode = MyFunctions::Mode::colors4; mode <= MyFunctions::Mode::colors6Swap; ++mode)
        if (!AThird(l.won[mode])) {
          std::ostringstream o;
          o << "level " << l.level << ": its " << mode << "-star colour mode won in " << Percent(l.won[mode])
            << " of seeds, under a third";
          fault(o);
        }
    // Added after the check above, so a level does not count as having met its own mode already.
    modesSeen.push_back(l.gameMode);
    before = &l;
  }
  const int lastPage = Game::noOfLevels / kLevelsPerPage;
  for (const auto& [page, sum] : pages) {
    const double mean = sum.first / sum.second;
    // Rounded to a tenth for the message only; the comparisons below use the exact mean, so two
    // pages may print alike and still differ.
    const std::string head = "page " + std::to_string(page) + ": person mean " + Percent(std::round(mean * 10) / 10);
    if (page == 1 && mean < kCurveFirstPage) faults.push_back(head + ", under " + Percent(kCurveFirstPage));
    if (page == lastPage && (mean < kCurveLastPage[0] || mean > kCurveLastPage[1]))
      faults.push_back(head + ", outside " + Percent(kCurveLastPage[0]) + " to " + Percent(kCurveLastPage[1]));
    // Each page must be strictly harder than the one before: equal means are a fault. Without an
    // earlier page there is nothing to compare.
    if (auto earlier = pages.find(page - 1); earlier != pages.end()) {
      const double previous = earlier->second.first / earlier->second.second;
      if (mean >= previous)
        faults.push_back(head + ", not under page " + std::to_string(page - 1) + "'s " +
                         Percent(std::round(previous * 10) / 10));
    }
  }
  return faults;
}

// Returns 2 for a bad option, 1 for a failed run or any fault in the curve, and 0 when the curve
// holds.
int RunCurve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int seeds = 20, jobs = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--seeds" && hasValue && std::atoi(args[i + 1].c_str()) > 0) {
      seeds = std::atoi(args[++i].c_str());
    } else if (args[i] == "--jobs" && hasValue && std::atoi(args[i + 1].c_str()) > 0) {
      jobs = std::atoi(args[++i].c_str());
    } else {
      err << "huebound-levels: curve: bad option " << engine::Debug::Printable(args[i]) << "\n";
      return 2;
    }
  }
  engine::Debug::SetEcho(engine::Debug::Echo::None);
  // One item per level and colour mode, so the slow levels spread over the workers.
  struct Item {
    // Levels beyond the star pages get an item for mode 1 alone.
    int level, mode;
  };
  std::vector<Item> items;
  for (int l = 1; l <= Game::noOfLevels; ++l)
    for (int mode = 1; mode <= (l <= kStarPages * kLevelsPerPage ? MyFunctions::Mode::colors6Swap : 1); ++mode)
      items.push_back({l, mode});
  std::string error;
  const std::vector<std::optional<std::string>> results = InWorkers(
      static_cast<int>(items.size()), jobs,
      [&](int k) {
        const int scene = items[k].level + Game::startNoramlSceneNo;
        // Caught inside the worker so that one bad level does not end the process and lose its
        // remaining items. The message travels back as the result, and the parent recognises it
        // because it does not parse as numbers.
        try {
          const content::LevelData* data = content::FindLevelData(scene);
          if (!data) return std::string("no level file");
          // A star's mode only has to be won in a third of the seeds: the runs stop there.
          const int enough = items[k].mode == MyFunctions::Mode::colors3 ? seeds : AThirdOf(seeds);
          // Two numbers on success, for example "2 35.000000" for game mode 2 won in 35% of the
          // seeds.
          return std::to_string(data->gameMode) + " " + std::to_string(PersonWins(scene, items[k].mode, seeds, enough));
        } catch (const content::LevelDataError& e) {
          return std::string(e.what());
        }
      },
      &error);
  if (!error.empty()) {
    err << "huebound-levels: curve: " << error << "\n";
    return 1;
  }
  std::vector<PersonRates> levels(Game::noOfLevels);
  for (size_t k = 0; k < items.size(); ++k) {
    // Level 1 sits at index 0. The items of one level fill different entries of `won` and repeat
    // the same game mode.
    PersonRates& l = levels[static_cast<size_t>(items[k].level - 1)];
    l.level = items[k].level;
    std::istringstream in(results[k].value_or(""));
    // An empty slot and an error message both fail here. The whole check stops at the first one,
    // as a mean over incomplete rates would mislead.
    if (!(in >> l.gameMode >> l.won[items[k].mode])) {
      err << "huebound-levels: curve: level " << items[k].level << ": " << results[k].value_or("the runs did not finish")
          << "\n";
      return 1;
    }
  }
  // A star's column says "ok" once a third of the seeds are won.
  out << "level mode    person  2-star  3-star  4-star\n";
  for (const PersonRates& l : levels) {
    out << std::setw(2) << std::setfill('0') << l.level << std::setfill(' ') << "   " << std::setw(6) << std::left
        << ModeName(l.gameMode) << std::right << std::fixed << std::setprecision(0);
    out << std::setw(7) << l.won[MyFunctions::Mode::colors3] << "%";
    // A passing rate may be cut short at a third, so "ok" is shown instead of a number. A failing
    // one has played every seed, so its percentage is exact: 6 of 20 prints 30%.
    for (int mode = MyFunctions::Mode::colors4; mode <= MyFunctions::Mode::colors6Swap; ++mode)
      if (l.level <= kStarPages * kLevelsPerPage)
        out << std::setw(8) << (AThird(l.won[mode]) ? std::string("ok") : Percent(l.won[mode]));
    out << "\n";
  }
  out << "\npage  person mean\n";
  for (int page = 0; page < Game::noOfLevels / kLevelsPerPage; ++page) {
    double sum = 0;
    // Entry 1 is the three-colour mode, the one the curve's means are built on.
    for (int k = 0; k < kLevelsPerPage; ++k) sum += levels[static_cast<size_t>(page * kLevelsPerPage + k)].won[1];
    out << std::setw(4) << page + 1 << std::setw(12) << std::setprecision(1) << sum / kLevelsPerPage << "%\n";
  }
  // The tables are printed first, so the fault lines follow the numbers they refer to.
  const std::vector<std::string> faults = CurveFaults(levels);
  for (const std::string& f : faults) out << f << "\n";
  if (!faults.empty()) err << "huebound-levels: curve: " << faults.size() << " fault(s)\n";
  return faults.empty() ? 0 : 1;
}

}  // namespace app
