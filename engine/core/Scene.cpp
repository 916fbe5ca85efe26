#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "engine/app/Application.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
struct Entry {
  std::string name;
  SceneManager::Builder builder;
};
std::map<int, Entry>& Registry() {
  static std::map<int, Entry> r;
  return r;
}
struct LoadTask {
  std::string name;
  std::function<void()> work;
  float weight;
  bool background;
  bool holdsLoad = true;  // false for work that may go on after the load (AddBackgroundTask)
  std::function<bool()> slice = {};  // for the main thread, work in slices (AddBackgroundSlices)
  bool alone = false;  // on a worker, with no other task beside it (AddBackgroundSlices)
  enum State { waiting, running, done } state = waiting;
  // A task done keeps its place in the queue but not what its work holds (a cache write
  // holds the whole entry it writes: a song, a sheet of pictures) for the rest of the run.
  std::function<void()> Release() {
    slice = nullptr;
    return std::exchange(work, nullptr);
  }
};

struct LoadQueue;
LoadQueue& Queue();

// The program is ending: what the workers run stops at its next check (CheckCancelled).
std::atomic<bool> cancelling{false};
thread_local bool onWorker = false;  // this thread is one of the queue's workers

// Workers at most. Each task holds its whole scratch while it runs (a song's mix in floats,
// a picture's canvas), so the peak grows with every worker, while the work is done about
// as soon by a few: the longest tasks, not the count of hands, set the time.
constexpr unsigned kMaxWorkers = 2;
// While the load's own work waits (the art and the clips of the scene the player waits
// for, none of them a song), a few more: their scratch is a picture's or a short clip's.
constexpr unsigned kMaxLoadWorkers = 4;

// The load tasks, and the workers that run the background ones. A deque, so a task may
// register more while others run.
struct LoadQueue {
  std::mutex mutex;
  std::deque<LoadTask> tasks;
  std::vector<std::thread> workers;
  int active = 0;  // workers still taking tasks
  std::exception_ptr failure;  // the first a background task threw, for the main thread
  bool stopping = false;  // the program is ending: workers take no new task
  std::condition_variable finished;  // a task is done, or the workers are stopping
  std::vector<std::string> cancelled;  // the tasks that stopped at a check since Stop began

  // Takes the first waiting background task, or returns false when none is left (lastOut:
  // and this worker was the last still taking tasks). Work that may go on after the load
  // waits for the load's own to finish rather than share the cores with it: it would put
  // off the scene the player waits for.
  bool TakeBackground(LoadTask** out, bool& lastOut) {
    std::unique_lock<std::mutex> lock(mutex);
    lastOut = false;
    for (;;) {
      if (stopping) break;
      bool loadRunning = false, laterWaiting = false;
      for (LoadTask& t : tasks) {
        if (!t.background) continue;
        if (t.holdsLoad && t.state == LoadTask::waiting) {
          t.state = LoadTask::running;
          *out = &t;
          return true;
        }
        loadRunning = loadRunning || (t.holdsLoad && t.state == LoadTask::running);
        laterWaiting = laterWaiting || (!t.holdsLoad && t.state == LoadTask::waiting);
      }
      // The load's extra hands leave with its work: what goes on after it keeps to a few.
      if (!laterWaiting || active > static_cast<int>(kMaxWorkers)) break;
      if (loadRunning) {
        finished.wait(lock);
        continue;
      }
      // Long work (a song) holds tens of MB of scratch while it runs: it waits for the
      // other tasks to end and none starts beside it, so the peak is the larger of the two
      // and not their sum. A worker that finds nothing it may take leaves.
      int running = 0;
      bool aloneRunning = false;
      for (const LoadTask& t : tasks) {
        running += t.state == LoadTask::running;
        aloneRunning = aloneRunning || (t.state == LoadTask::running && t.alone);
      }
      if (aloneRunning) break;
      LoadTask* next = nullptr;
      for (LoadTask& t : tasks)
        if (t.background && !t.holdsLoad && t.state == LoadTask::waiting && !(t.alone && running > 0)) {
          next = &t;
          break;
        }
      if (!next) break;
      next->state = LoadTask::running;
      *out = next;
      return true;
    }
    --active;  // under the same lock that found nothing left, so no task is stranded
    lastOut = active == 0;
    return false;
  }
  void Work() {
#if defined(__linux__)
    // Below the main thread, whose frames (the loader's bar, the first of home) come first
    // when the cores are busy.
    constexpr int kWorkerNice = 10;
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kWorkerNice);
#endif
    onWorker = true;
    bool last = false;
    for (LoadTask* t; TakeBackground(&t, last);) {
#if defined(__GLIBC__)
      // Long work runs alone: what the work before it freed goes back to the system first,
      // so its scratch comes on top of what the program holds, not of a heap full of holes.
      if (t->alone) malloc_trim(0);
#endif
      std::exception_ptr error;
      bool stopped = false;
      try {
        t->work();
      } catch (const TaskCancelled&) {
        stopped = true;  // no failure: the program no longer wants the work
      } catch (...) {
        error = std::current_exception();
      }
      std::function<void()> spent;  // let go outside the lock
      std::lock_guard<std::mutex> lock(mutex);
      if (error && !failure) failure = error;
      if (stopped) cancelled.push_back(t->name);
      t->state = LoadTask::done;
      spent = t->Release();
      finished.notify_all();
    }
#if defined(__GLIBC__)
    // The last worker out hands the freed scratch of the work (canvases, song mixes) back
    // to the system, which glibc would otherwise keep in the heap for the whole run.
    if (last && !cancelling.load(std::memory_order_relaxed)) malloc_trim(0);  // not for a process that is ending
#endif
  }
  void Join() {
    for (std::thread& w : workers) w.join();
    workers.clear();
  }
  // Starts workers for the waiting background tasks, up to one each and kMaxWorkers (while
  // the load's own work waits, kMaxLoadWorkers), or the machine's cores when fewer, in all
  // (lock held).
  void EnsureWorkers(std::unique_lock<std::mutex>& lock) {
    // A task may queue more (a cache write) while Stop joins the workers: none start then.
    if (stopping) return;
    size_t background = 0;
    bool loadWaiting = false;
    for (const LoadTask& t : tasks) {
      background += t.background && t.state != LoadTask::done;
      loadWaiting = loadWaiting || (t.background && t.holdsLoad && t.state == LoadTask::waiting);
    }
    const unsigned most = loadWaiting ? kMaxLoadWorkers : kMaxWorkers;
    const size_t want = std::min<size_t>(background, std::clamp(std::thread::hardware_concurrency(), 1u, most));
#if defined(__EMSCRIPTEN__)
    return;  // the browser build has no threads: the main thread does it all
#endif
    if (want <= static_cast<size_t>(active)) return;
    if (active == 0) {
      lock.unlock();
      Join();  // those that found nothing left before
      lock.lock();
    }
    // A fallback: the program stops its workers before it returns (Stop), since statics a
    // task makes after this registration are destroyed before this handler runs.
    static const bool joinAtExit = (std::atexit([] { Queue().Stop(); }), true);
    (void)joinAtExit;
#if defined(__GLIBC__)
    // One heap for every thread: what a worker frees (a painting's canvas, a song's mix)
    // serves the next allocation anywhere, where an arena a worker kept would add to the
    // peak of a process that the workers leave soon after.
    static const bool oneArena = mallopt(M_ARENA_MAX, 1) == 1;
    (void)oneArena;
#endif
    try {
      while (static_cast<size_t>(active) < want) {
        workers.emplace_back([this] { Work(); });
        ++active;
      }
    } catch (const std::system_error&) {
      // No more threads to be had: those started, or the main thread, do the rest.
    }
  }
  // Cancels the running tasks, starts no other and joins the workers; what was left
  // waiting stays queued for later frames. Returns the names of the tasks cancelled.
  std::vector<std::string> Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
      cancelled.clear();
      cancelling.store(true, std::memory_order_relaxed);
      finished.notify_all();
    }
    Join();
    std::lock_guard<std::mutex> lock(mutex);
    cancelling.store(false, std::memory_order_relaxed);
    stopping = false;
    return std::exchange(cancelled, {});
  }
  ~LoadQueue() { Stop(); }
};
LoadQueue& Queue() {
  static LoadQueue q;
  return q;
}
double loadSliceSeconds = 0;
}  // namespace

namespace detail {
const SceneManager::Builder* FindBuilder(int index, std::string* name) {
  auto it = Registry().find(index);
  if (it == Registry().end()) return nullptr;
  if (name) *name = it->second.name;
  return &it->second.builder;
}

// Runs pending load tasks for up to budget seconds (at least one task, when one may run).
// With workers, background tasks run on worker threads meanwhile. Returns the share of the
// registered weight that is done.
float RunLoadTasks(double budgetSeconds, bool workers);
double LoadSliceSeconds() { return loadSliceSeconds; }

// At the load's end, where all its work left to start is the main thread's: waits until
// the main thread has load work to run again (a task a worker ran is done, or one of its
// own may run): true. False at the deadline, when no load work is left, or while workers
// still have load work to start (the frames go on meanwhile).
bool AwaitLoadWorkers(std::chrono::steady_clock::time_point deadline) {
  LoadQueue& q = Queue();
  std::unique_lock<std::mutex> lock(q.mutex);
  for (const LoadTask& t : q.tasks)
    if (t.holdsLoad && t.background && t.state == LoadTask::waiting && q.active > 0) return false;
  auto left = [&] {
    size_t n = 0;
    for (const LoadTask& t : q.tasks) n += t.holdsLoad && t.state != LoadTask::done;
    return n;
  };
  auto mainMayRun = [&] {
    for (const LoadTask& t : q.tasks) {
      if (!t.holdsLoad || t.state == LoadTask::done) continue;
      if (t.state == LoadTask::waiting && (!t.background || q.active == 0)) return true;
      if (t.background) return false;  // the main thread's own wait for it
    }
    return false;
  };
  const size_t before = left();
  if (before == 0) return false;
  return q.finished.wait_until(lock, deadline, [&] { return left() < before || mainMayRun(); });
}

// Work that holds no load up, where no worker runs it (the browser build has no threads):
// the main thread's, one task between two frames once no load waits, so the menu's music
// still comes and a frame pays for one task at most.
void RunLaterTaskWithoutWorkers() {
  LoadQueue& q = Queue();
  std::unique_lock<std::mutex> lock(q.mutex);
  if (q.active > 0 || q.stopping) return;
  for (size_t i = 0; i < q.tasks.size(); ++i) {
    LoadTask& t = q.tasks[i];
    // A task in slices goes on where it stopped, before any other starts.
    const bool goesOn = t.state == LoadTask::running && t.slice;
    if (t.holdsLoad || (t.state != LoadTask::waiting && !goesOn)) continue;
    t.state = LoadTask::running;
    bool done = true;
    if (t.slice) {
      auto slice = t.slice;
      lock.unlock();
      done = slice();
    } else {
      auto work = t.work;
      lock.unlock();
      work();
    }
    lock.lock();
    if (!done) return;
    q.tasks[i].state = LoadTask::done;
    std::function<void()> spent = q.tasks[i].Release();
    q.finished.notify_all();
    lock.unlock();
    return;
  }
}
}  // namespace detail

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  Registry()[buildIndex] = Entry{std::move(name), std::move(builder)};
}
int SceneManager::StopBackgroundWork() {
  const std::vector<std::string> cancelled = Queue().Stop();
  if (!cancelled.empty()) {
    std::string names;
    for (const std::string& n : cancelled) names += (names.empty() ? "" : ", ") + n;
    Debug::Log("background work cancelled at its end: " + names);
  }
  return static_cast<int>(cancelled.size());
}

void SceneManager::CheckCancelled() {
  if (onWorker && cancelling.load(std::memory_order_relaxed)) throw TaskCancelled{};
}
bool SceneManager::HasScene(int buildIndex) { return Registry().count(buildIndex) > 0; }
void SceneManager::ClearRegistry() { Registry().clear(); }

void SceneManager::LoadScene(int buildIndex) { Engine::Get().RequestLoad(buildIndex, nullptr); }

void SceneManager::LoadSceneNow(int buildIndex) { Engine::Get().PerformLoad(buildIndex); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = buildIndex;
  Engine::Get().RequestLoad(buildIndex, op);
  return op;
}

Scene* SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }
int SceneManager::activeBuildIndex() {
  Scene* s = GetActiveScene();
  return s ? s->buildIndex() : -1;
}

void SceneManager::AddSceneLoaded(const Object* owner, std::function<void(Scene&)> callback) {
  Engine::Get().AddSceneLoaded(owner, std::move(callback));
}

void SceneManager::AddLoadTask(std::string name, std::function<void()> work, float weight, bool background) {
  LoadQueue& q = Queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.tasks.push_back(LoadTask{std::move(name), std::move(work), weight > 0 ? weight : 1.0f, background});
}

void SceneManager::AddBackgroundTask(std::string name, std::function<void()> work) {
  if (Application::isHeadless()) {  // no workers there: now, so runs repeat exactly
    work();
    return;
  }
  LoadQueue& q = Queue();
  std::unique_lock<std::mutex> lock(q.mutex);
  LoadTask task{std::move(name), std::move(work), 0.0f, true};
  task.holdsLoad = false;
  q.tasks.push_back(std::move(task));
  q.EnsureWorkers(lock);
}

void SceneManager::AddBackgroundSlices(std::string name, std::function<bool()> slice) {
  auto whole = [slice] {
    while (!slice()) {
    }
  };
  if (Application::isHeadless()) return whole();  // no workers there: now, so runs repeat exactly
  LoadQueue& q = Queue();
  std::unique_lock<std::mutex> lock(q.mutex);
  LoadTask task{std::move(name), whole, 0.0f, true};
  task.holdsLoad = false;
  if (HasWorkers()) {
    task.alone = true;
  } else {
    task.slice = std::move(slice);
  }
  q.tasks.push_back(std::move(task));
  if (HasWorkers()) q.EnsureWorkers(lock);
}

bool SceneManager::HasWorkers() {
#if defined(__EMSCRIPTEN__)
  return false;
#else
  return !Application::isHeadless();
#endif
}

void SceneManager::SetLoadSliceSeconds(double seconds) { loadSliceSeconds = seconds > 0 ? seconds : 0; }

bool SceneManager::HasPendingLoadTasks() {
  LoadQueue& q = Queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  for (auto& t : q.tasks)
    if (t.holdsLoad && t.state != LoadTask::done) return true;
  return false;
}

void SceneManager::RunAllLoadTasks() {
  while (HasPendingLoadTasks()) {
    detail::RunLoadTasks(1e9, false);
    std::this_thread::yield();  // past what a worker still runs
  }
}

float detail::RunLoadTasks(double budgetSeconds, bool workers) {
  LoadQueue& q = Queue();
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(q.mutex);
  if (workers) q.EnsureWorkers(lock);
  bool backgroundBefore = false;  // a background task before this one is not done yet
  for (size_t i = 0; i < q.tasks.size(); ++i) {
    LoadTask& t = q.tasks[i];
    if (!t.holdsLoad) continue;  // the workers' alone
    if (t.state != LoadTask::done && t.background) backgroundBefore = true;
    if (t.state != LoadTask::waiting || (t.background && q.active > 0)) continue;
    // Work on the main thread keeps its place after the background work registered before it.
    if (backgroundBefore && !t.background && workers) break;
    t.state = LoadTask::running;
    auto work = t.work;
    lock.unlock();
    work();
    work = nullptr;
    lock.lock();
    q.tasks[i].state = LoadTask::done;
    std::function<void()> released = q.tasks[i].Release();
    lock.unlock();
    released = nullptr;
    lock.lock();
    q.finished.notify_all();
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (spent >= budgetSeconds) break;
  }
  float total = 0, done = 0;
  bool allDone = true;
  for (auto& t : q.tasks) {
    if (t.state != LoadTask::done) allDone = false;
    if (!t.holdsLoad) continue;
    total += t.weight;
    if (t.state == LoadTask::done) done += t.weight;
  }
  std::exception_ptr failure = std::exchange(q.failure, nullptr);
  lock.unlock();
  if (allDone) q.Join();
  if (failure) std::rethrow_exception(failure);
  return total > 0 ? done / total : 1.0f;
}

}  // namespace engine
