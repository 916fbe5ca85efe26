#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "support/HeadlessGame.h"

using namespace engine;

namespace {
std::vector<std::string> calls;

struct Probe : Component {
  std::string id;
  int order = 0;
  int executionOrder() const override { return order; }
  void Awake() override { calls.push_back(id + ".Awake"); }
  void OnEnable() override { calls.push_back(id + ".OnEnable"); }
  void Start() override { calls.push_back(id + ".Start"); }
  void Update() override { calls.push_back(id + ".Update"); }
  void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
};

struct Enabler : Component {
  Ref<Probe> other;
  void Start() override {
    calls.push_back("enabler.Start");
    other->SetEnabled(true);
  }
};

class CoreTest : public testing_support::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    calls.clear();
  }
};
}  // namespace

TEST_F(CoreTest, StartsRunByExecutionOrderThenCreationAndLateEnabledStartsInSamePhase) {
  Engine::Get().BeginBuild();
  auto* a = CreateGameObject("a")->AddComponent<Probe>();
  a->id = "a";
  auto* b = CreateGameObject("b")->AddComponent<Probe>();
  b->id = "b";
  b->order = -10;
  auto* late = CreateGameObject("late")->AddComponent<Probe>();
  late->id = "late";
  late->order = -100;  // lowest order, but only enabled during another's Start
  late->SetEnabled(false);
  auto* en = CreateGameObject("en")->AddComponent<Enabler>();
  en->other = late;
  Engine::Get().EndBuild();
  calls.clear();
  Step();
  std::vector<std::string> expected = {"b.Start", "a.Start", "enabler.Start", "late.OnEnable", "late.Start",
                                       "b.Update", "a.Update", "late.Update", "b.LateUpdate", "a.LateUpdate",
                                       "late.LateUpdate"};
  EXPECT_EQ(calls, expected);
}

TEST_F(CoreTest, DestroyHappensAtEndOfFrameAndHandlesGoMissing) {
  auto* go = CreateGameObject("x");
  auto* p = go->AddComponent<Probe>();
  p->id = "x";
  Ref<Probe> ref(p);
  Ref<GameObject> goRef(go);
  Step();
  Destroy(go);
  Destroy(go);  // twice is harmless
  EXPECT_TRUE(ref);  // still reachable until the end of the frame
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_TRUE(ref.destroyed());
}

TEST_F(CoreTest, DelayedDestroyFreezesAtTimeScaleZero) {
  Ref<GameObject> go(CreateGameObject("timed"));
  Destroy(go.get(), 0.5f);
  Step(20);  // a third of a second
  Time::timeScale = 0;
  Step(120);
  EXPECT_TRUE(go);
  Time::timeScale = 1;
  Step(12);
  EXPECT_FALSE(go);
}

namespace {
struct Waiter : Component {
  int scaledDone = 0, realDone = 0, frames = 0;
  Routine Scaled() { co_await WaitForSeconds{0.5f}; ++scaledDone; }
  Routine Real() { co_await WaitForSecondsRealtime{0.5f}; ++realDone; }
  Routine PerFrame() { for (;;) { ++frames; co_await NextFrame{}; } }
};
}  // namespace

TEST_F(CoreTest, RoutinesWaitInScaledOrRealTime) {
  auto* w = CreateGameObject("w")->AddComponent<Waiter>();
  Time::timeScale = 0;
  w->StartCoroutine(w->Scaled());
  w->StartCoroutine(w->Real());
  Step(40);
  EXPECT_EQ(w->scaledDone, 0);
  EXPECT_EQ(w->realDone, 1);
  Time::timeScale = 1;
  Step(40);
  EXPECT_EQ(w->scaledDone, 1);
}

TEST_F(CoreTest, RoutinesStopWithTheirObject) {
  auto* go = CreateGameObject("w");
  auto* w = go->AddComponent<Waiter>();
  w->StartCoroutine(w->PerFrame());
  EXPECT_EQ(w->frames, 1);  // runs to its first wait at once
  Step(3);
  EXPECT_EQ(w->frames, 4);
  Destroy(go);
  Step(3);  // must not touch the destroyed component
}

TEST_F(CoreTest, RepeatingCallKeepsItsPeriodInScaledTime) {
  auto* w = CreateGameObject("w")->AddComponent<Waiter>();
  int n = 0;
  w->InvokeRepeating([&] { ++n; }, 1.0f, 0.5f);
  Step(59);
  EXPECT_EQ(n, 0);
  Step(1);
  EXPECT_EQ(n, 1);
  Step(60);
  EXPECT_EQ(n, 3);
  Time::timeScale = 0;
  Step(120);
  EXPECT_EQ(n, 3);
}

namespace {
struct Single : Component {
  static inline int starts = 0;
  void Awake() override { KeepFirstAcrossLoads(this); }
  void Start() override { ++starts; }
};
}  // namespace

TEST_F(CoreTest, SceneLoadKeepsOnlyPersistentObjectsAndSingletonDestroysLaterCopy) {
  SceneManager::Register(50, "one", [](Scene&) {
    CreateGameObject("single")->AddComponent<Single>();
    CreateGameObject("plain");
  });
  SceneManager::Register(51, "two", [](Scene&) {
    CreateGameObject("single")->AddComponent<Single>();
    CreateGameObject("plain2");
  });
  Single::starts = 0;
  SceneManager::LoadScene(50);
  Step(2);
  Ref<Single> first(FindFirst<Single>());
  ASSERT_TRUE(first);
  SceneManager::LoadScene(51);
  Step(2);
  EXPECT_EQ(SceneManager::activeBuildIndex(), 51);
  EXPECT_EQ(FindAll<Single>().size(), 1u);
  EXPECT_EQ(FindFirst<Single>(), first.get());
  EXPECT_EQ(Single::starts, 1);
  bool hasPlain = false;
  for (auto& o : SceneManager::GetActiveScene()->objects()) hasPlain |= o->name == "plain";
  EXPECT_FALSE(hasPlain);
}

namespace {
struct Tag : Component {};
struct OtherTag : Component {};
}  // namespace

// Lookups keep what they found between frames; every change they depend on must show at once,
// in the same frame, and nothing destroyed may come back from them.
TEST_F(CoreTest, LookupsSeeEachChangeAtOnce) {
  auto names = [] {
    std::string out;
    for (Tag* t : FindAll<Tag>()) out += (out.empty() ? "" : " ") + t->gameObject()->name;
    return out;
  };
  auto* parent = CreateGameObject("parent");
  EXPECT_EQ(FindFirst<Tag>(), nullptr);  // the miss is kept too, until something changes
  EXPECT_EQ(names(), "");
  Tag* a = parent->AddComponent<Tag>();
  EXPECT_EQ(FindFirst<Tag>(), a);
  auto* child = CreateGameObject("child", parent->transform());
  Tag* b = child->AddComponent<Tag>();
  auto* loose = CreateGameObject("loose");
  loose->AddComponent<Tag>();
  EXPECT_EQ(names(), "parent child loose");
  EXPECT_EQ(FindFirst<OtherTag>(), nullptr);  // another type keeps its own result

  parent->SetActive(false);  // the child goes inactive in the hierarchy with it
  EXPECT_EQ(names(), "loose");
  EXPECT_EQ(FindFirst<Tag>()->gameObject(), loose);
  parent->SetActive(true);
  EXPECT_EQ(names(), "parent child loose");

  DontDestroyOnLoad(parent);  // the persistent scene comes last
  EXPECT_EQ(names(), "loose parent child");

  Destroy(b);
  Step();
  EXPECT_EQ(names(), "loose parent");
  Destroy(loose);
  Step();
  EXPECT_EQ(names(), "parent");
  EXPECT_EQ(FindFirst<Tag>(), a);
  for (Tag* t : FindAll<Tag>()) EXPECT_TRUE(t->alive());

  SceneManager::Register(52, "empty", [](Scene&) { CreateGameObject("fresh")->AddComponent<Tag>(); });
  SceneManager::LoadScene(52);
  Step();
  EXPECT_EQ(names(), "fresh parent");
  Engine::Reset();
  EXPECT_EQ(FindFirst<Tag>(), nullptr);
  EXPECT_EQ(names(), "");
}

TEST_F(CoreTest, MainCameraIsTheFirstOneSwitchedOn) {
  Camera* first = CreateGameObject("first")->AddComponent<Camera>();
  Camera* second = CreateGameObject("second")->AddComponent<Camera>();
  Step();
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);  // no object came or went: the choice must still follow
  EXPECT_EQ(Camera::main(), second);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), first);
  Destroy(first->gameObject());
  Step();
  EXPECT_EQ(Camera::main(), second);
}

namespace {
// Hooks where a component has them, through a base class of the game's own, or none.
struct Updates : Component {
  std::string id;
  void Update() override { calls.push_back(id + ".Update"); }
};
struct UpdatesToo : Updates {};
struct LateOnly : Component {
  void LateUpdate() override { calls.push_back("late.LateUpdate"); }
};
struct FixedOnly : Component {
  void FixedUpdate() override { calls.push_back("fixed.FixedUpdate"); }
};
}  // namespace

TEST_F(CoreTest, EveryHookAComponentHasRunsEachFrameInStartOrder) {
  auto* u = CreateGameObject("u")->AddComponent<Updates>();
  u->id = "u";
  CreateGameObject("late")->AddComponent<LateOnly>();
  CreateGameObject("none")->AddComponent<Tag>();
  CreateGameObject("fixed")->AddComponent<FixedOnly>();
  auto* v = CreateGameObject("v")->AddComponent<UpdatesToo>();
  v->id = "v";
  v->SetEnabled(false);
  const std::vector<std::string> frame = {"fixed.FixedUpdate", "u.Update", "late.LateUpdate"};
  for (int i = 0; i < 3; ++i) {
    calls.clear();
    Step();
    EXPECT_EQ(calls, frame) << "frame " << i;
  }
  v->SetEnabled(true);  // starts late, and updates after those started before it
  calls.clear();
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"fixed.FixedUpdate", "u.Update", "v.Update", "late.LateUpdate"}));
  u->SetEnabled(false);
  u->SetEnabled(true);
  calls.clear();
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"fixed.FixedUpdate", "u.Update", "v.Update", "late.LateUpdate"}));
}

// A search by type remembers per class whether it is a T: a subclass is one, its base is not.
TEST_F(CoreTest, SearchesByTypeFindSubclassesAndNothingElse) {
  auto* base = CreateGameObject("base");
  Updates* u = base->AddComponent<Updates>();
  auto* derived = CreateGameObject("derived");
  derived->AddComponent<Tag>();
  UpdatesToo* v = derived->AddComponent<UpdatesToo>();
  for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from the table
    EXPECT_EQ(base->GetComponent<UpdatesToo>(), nullptr);
    EXPECT_EQ(base->GetComponent<Updates>(), u);
    EXPECT_EQ(derived->GetComponent<Updates>(), v);
    EXPECT_EQ(derived->GetComponent<UpdatesToo>(), v);
    EXPECT_EQ(derived->GetComponent<Component>(), derived->GetComponent<Tag>());
    EXPECT_EQ(derived->GetComponent<LateOnly>(), nullptr);
    EXPECT_EQ(FindAll<Updates>(), (std::vector<Updates*>{u, v}));
  }
}

TEST_F(CoreTest, AsyncLoadReportsProgressOverRealWork) {
  int work = 0;
  for (int i = 0; i < 4; ++i) SceneManager::AddLoadTask("t", [&] { ++work; });
  SceneManager::Register(52, "target", [](Scene&) { CreateGameObject("t"); });
  auto op = SceneManager::LoadSceneAsync(52);
  std::vector<float> seen;
  for (int i = 0; i < 10 && !op->isDone; ++i) {
    Step();
    seen.push_back(op->progress);
  }
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(work, 4);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  ASSERT_GE(seen.size(), 4u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_LT(seen.front(), 0.5f);
}

TEST_F(CoreTest, LoadSliceRunsSeveralTasksInOneFrame) {
  struct Reset {
    ~Reset() { SceneManager::SetLoadSliceSeconds(0); }
  } reset;
  int frame = 0;
  std::vector<int> frameOfTask;
  for (int i = 0; i < 6; ++i) SceneManager::AddLoadTask("t", [&] { frameOfTask.push_back(frame); });
  SceneManager::Register(53, "target", [](Scene&) {});
  SceneManager::SetLoadSliceSeconds(60);  // longer than all the tasks take
  auto op = SceneManager::LoadSceneAsync(53);
  for (frame = 0; frame < 10 && !op->isDone; ++frame) Step();
  EXPECT_EQ(frameOfTask, std::vector<int>(6, 0));
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(frame, 2);  // the tasks' frame, then the load's
}

// For the length of a test, the engine runs as with a window: the loader has workers.
struct WindowedRun {
  WindowedRun() { engine::Application::SetHeadless(false); }
  ~WindowedRun() { engine::Application::SetHeadless(true); }
};

// With a window, background load work runs on worker threads while frames go on: the load
// waits for it, a main-thread task registered after it waits too, and work that holds no
// load up may still run when the scene is shown.
TEST_F(CoreTest, BackgroundLoadWorkRunsOnWorkersWhileFramesGoOn) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "the browser build has no worker threads";
#endif
  WindowedRun windowed;
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false, laterRelease = false;
  std::vector<std::string> order;
  std::thread::id backgroundThread;
  auto note = [&](const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex);
    order.push_back(what);
    changed.notify_all();
  };
  auto waitFor = [&](bool& flag) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return flag; });
  };
  SceneManager::AddLoadTask("slow", [&] {
    backgroundThread = std::this_thread::get_id();
    waitFor(release);
    note("slow");
  }, 1.0f, true);
  SceneManager::AddLoadTask("after", [&] { note("after"); }, 1.0f);
  SceneManager::AddBackgroundTask("later", [&] {
    waitFor(laterRelease);
    note("later");
  });
  SceneManager::Register(54, "target", [](Scene&) {});
  auto op = SceneManager::LoadSceneAsync(54);
  for (int frame = 0; frame < 5; ++frame) Step();
  EXPECT_FALSE(op->isDone);
  EXPECT_LT(op->progress, 0.99f) << "the bar stops short while work is pending";
  EXPECT_NE(backgroundThread, std::this_thread::get_id());
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(order.empty()) << "the main-thread task waits for the background one before it";
    release = true;
  }
  changed.notify_all();
  for (int frame = 0; frame < 600 && !op->isDone; ++frame) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(op->isDone) << "the work that holds no load up did not hold this one";
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(order, (std::vector<std::string>{"slow", "after"}));
    laterRelease = true;
  }
  changed.notify_all();
  std::unique_lock<std::mutex> lock(mutex);
  EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return order.size() == 3; }));
  EXPECT_EQ(order.back(), "later");
}

// Work that holds no load up (the music after home) waits for the load's own background
// work rather than share the cores with it, then runs on the workers as before.
TEST_F(CoreTest, WorkAfterTheLoadWaitsForTheLoadsOwnWork) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "the browser build has no worker threads";
#endif
  WindowedRun windowed;
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false, slowDone = false, laterStartedEarly = false, laterDone = false;
  SceneManager::AddLoadTask("slow", [&] {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return release; });
    slowDone = true;
  }, 1.0f, true);
  SceneManager::AddBackgroundTask("later", [&] {
    std::lock_guard<std::mutex> lock(mutex);
    laterStartedEarly = !slowDone;
    laterDone = true;
    changed.notify_all();
  });
  SceneManager::Register(55, "target", [](Scene&) {});
  auto op = SceneManager::LoadSceneAsync(55);
  for (int frame = 0; frame < 5; ++frame) Step();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // time enough for an idle worker
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_FALSE(laterDone) << "started beside the load's own work";
    release = true;
  }
  changed.notify_all();
  for (int frame = 0; frame < 600 && !op->isDone; ++frame) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(op->isDone);
  std::unique_lock<std::mutex> lock(mutex);
  EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return laterDone; }));
  EXPECT_FALSE(laterStartedEarly);
}

// At the load's end, with only a worker's task left, the loader's frame waits for it rather
// than draw the bar once more: the scene follows in the frame in which that work ends.
TEST_F(CoreTest, TheSceneFollowsInTheFrameItsLastWorkerTaskEnds) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "the browser build has no worker threads";
#endif
  WindowedRun windowed;
  std::atomic<bool> started{false};
  bool ran = false;
  SceneManager::AddLoadTask("last", [&] {
    started = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }, 1.0f, true);
  SceneManager::AddLoadTask("after", [&] { ran = true; }, 1.0f);
  SceneManager::Register(56, "target", [](Scene&) {});
  auto op = SceneManager::LoadSceneAsync(56);
  int framesAfterItStarted = 0;
  for (int frame = 0; frame < 100000 && !op->isDone; ++frame) {
    framesAfterItStarted += started;
    Step();
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_TRUE(ran);
  EXPECT_LE(framesAfterItStarted, 1) << "frames drawn while the worker's last task ran";
  EXPECT_EQ(SceneManager::activeBuildIndex(), 56);
}

// Without worker threads (the browser build), work that holds no load up (the menu's music)
// is the main thread's: none while the load waits, then one task between two frames.
TEST_F(CoreTest, WithoutWorkersLaterWorkRunsBetweenFramesAfterTheLoad) {
#if !defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "here worker threads run it";
#endif
  WindowedRun windowed;
  std::vector<std::string> order;
  SceneManager::AddLoadTask("load", [&] { order.push_back("load"); }, 1.0f, true);
  SceneManager::AddBackgroundTask("first", [&] { order.push_back("first"); });
  SceneManager::AddBackgroundTask("second", [&] { order.push_back("second"); });
  SceneManager::Register(57, "target", [](Scene&) {});
  auto op = SceneManager::LoadSceneAsync(57);
  for (int frame = 0; frame < 100 && !op->isDone; ++frame) Step();
  ASSERT_TRUE(op->isDone);
  EXPECT_EQ(order, (std::vector<std::string>{"load"})) << "later work ran while the load waited";
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"load", "first"})) << "one task a frame";
  Step();
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"load", "first", "second"}));
}

// A cache write's task holds the whole entry it writes (a song, a sheet of pictures): once
// it has run, on a worker or on the main thread, the queue keeps none of it.
TEST_F(CoreTest, ATaskThatHasRunLetsGoOfWhatItsWorkHolds) {
  WindowedRun windowed;
  auto onWorker = std::make_shared<std::vector<char>>(1000), onMain = std::make_shared<std::vector<char>>(1000);
  std::weak_ptr<std::vector<char>> workerHeld = onWorker, mainHeld = onMain;
  SceneManager::AddBackgroundTask("write", [entry = std::move(onWorker)] { (void)entry; });
  SceneManager::AddLoadTask("load", [entry = std::move(onMain)] { (void)entry; }, 1.0f);
  SceneManager::Register(58, "target", [](Scene&) {});
  auto op = SceneManager::LoadSceneAsync(58);
  for (int frame = 0; frame < 500 && !(op->isDone && workerHeld.expired()); ++frame) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_TRUE(mainHeld.expired()) << "a load task's";
  EXPECT_TRUE(workerHeld.expired()) << "a worker's";
}

// A song's making holds tens of MB while it runs: on the workers it waits for the painting
// under way to end, and nothing starts beside it.
TEST_F(CoreTest, OnWorkersLongWorkRunsAloneAndWhole) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "a page has no workers: its long work goes in slices between frames";
#endif
  WindowedRun windowed;
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false, painting = false, song = false, songBesidePainting = false, besideSong = false;
  int slices = 0, done = 0;
  SceneManager::AddBackgroundTask("painting", [&] {
    std::unique_lock<std::mutex> lock(mutex);
    painting = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
    painting = false;
    ++done;
    changed.notify_all();
  });
  auto after = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    besideSong = besideSong || song;
    ++done;
    changed.notify_all();
  };
  SceneManager::AddBackgroundSlices("song", [&] {
    if (slices == 0) SceneManager::AddBackgroundTask("after", after);  // queued while the song runs
    {
      std::lock_guard<std::mutex> lock(mutex);
      song = true;
      songBesidePainting = songBesidePainting || painting;
      if (++slices < 3) return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // room for another to start, were it let
    std::lock_guard<std::mutex> lock(mutex);
    song = false;
    ++done;
    changed.notify_all();
    return true;
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return painting; });
    release = true;
    changed.notify_all();
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return done == 3; }));
  }
  EXPECT_FALSE(songBesidePainting);
  EXPECT_FALSE(besideSong);
  EXPECT_EQ(slices, 3) << "all its slices, on the one worker";
}

// Work in slices (a song made where no worker takes it) goes on one slice between two
// frames, and is finished before the next task starts.
TEST_F(CoreTest, WithoutWorkersWorkInSlicesTakesOneSliceAFrameAndEndsBeforeTheNext) {
#if !defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "here worker threads run it";
#endif
  WindowedRun windowed;
  std::vector<std::string> order;
  int slices = 0;
  SceneManager::AddBackgroundSlices("song", [&] {
    order.push_back("slice");
    return ++slices == 3;
  });
  SceneManager::AddBackgroundTask("next", [&] { order.push_back("next"); });
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"slice"})) << "one slice a frame";
  for (int frame = 0; frame < 4; ++frame) Step();
  EXPECT_EQ(order, (std::vector<std::string>{"slice", "slice", "slice", "next"}));
}

// Where no worker runs the load (a page), a loader frame does a slice of its work, not all
// of it: the page's frames go on and the bar moves while the art is painted.
TEST_F(CoreTest, WithoutWorkersTheLoadIsSpreadOverFrames) {
#if !defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "here worker threads run it";
#endif
  WindowedRun windowed;  // with the slice the tests start with: one task a frame
  std::vector<std::string> order;
  for (const char* name : {"a", "b", "c"})
    SceneManager::AddLoadTask(name, [&order, name] { order.push_back(name); }, 1.0f, false);
  SceneManager::Register(58, "target", [](Scene&) {});
  auto op = SceneManager::LoadSceneAsync(58);
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"a"}));
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  for (int frame = 0; frame < 10 && !op->isDone; ++frame) Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CoreTest, TransformHierarchyWorldValues) {
  auto* parent = CreateGameObject("p");
  auto* child = CreateGameObject("c", parent->transform());
  parent->transform()->SetPosition({1, 2, 0});
  parent->transform()->SetLocalScale({2, 2, 1});
  parent->transform()->SetRotation(Quaternion::Euler(90));
  child->transform()->SetLocalPosition({1, 0, 0});
  child->transform()->SetLocalScale({1.5f, 1, 1});
  Vector3 wp = child->transform()->position();
  EXPECT_NEAR(wp.x, 1, 1e-5);
  EXPECT_NEAR(wp.y, 4, 1e-5);
  EXPECT_FLOAT_EQ(child->transform()->lossyScale().x, 3.0f);
  auto* c2 = CreateGameObject("c2", parent->transform());
  c2->transform()->SetSiblingIndex(0);
  EXPECT_EQ(parent->transform()->GetChild(0), c2->transform());
  EXPECT_EQ(parent->transform()->childCount(), 2);
}

// World values read once are kept; after each change up the chain, the leaf must read what
// a chain built fresh in the new pose reads (nothing kept there), to the bit.
TEST_F(CoreTest, WorldValuesFollowEveryChangeUpTheChain) {
  auto* older = CreateGameObject("older");  // stamped before the chain: a parent with an older version
  older->transform()->SetPosition({-3, 1, 0});
  older->transform()->SetRotation(Quaternion::Euler(30));
  auto* root = CreateGameObject("root");
  auto* mid = CreateGameObject("mid", root->transform());
  auto* leaf = CreateGameObject("leaf", mid->transform());
  mid->transform()->SetLocalPosition({0.5f, 0.25f, 0});
  leaf->transform()->SetLocalPosition({1, 2, 0});
  leaf->transform()->SetLocalScale({0.5f, 2, 1});
  auto fresh = [](Transform* like) {  // the same local values down a chain of new objects
    std::vector<Transform*> chain;
    for (Transform* t = like; t; t = t->parent()) chain.insert(chain.begin(), t);
    Transform* parent = nullptr;
    for (Transform* t : chain) {
      auto* copy = CreateGameObject("copy", parent);
      copy->transform()->SetLocalPosition(t->localPosition());
      copy->transform()->SetLocalRotation(t->localRotation());
      copy->transform()->SetLocalScale(t->localScale());
      parent = copy->transform();
    }
    return parent;
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"root moves", [&] { root->transform()->SetPosition({2, -1, 0}); }},
      {"mid turns", [&] { mid->transform()->SetLocalRotation(Quaternion::Euler(45)); }},
      {"root grows", [&] { root->transform()->SetLocalScale({3, 1.5f, 1}); }},
      {"mid to an older parent", [&] { mid->transform()->SetParent(older->transform(), false); }},
      {"leaf moves in world terms", [&] { leaf->transform()->SetPosition({7, 7, 0}); }},
      {"older moves", [&] { older->transform()->Translate({0.125f, 0, 0}); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    (void)leaf->transform()->position();  // kept before the change
    change();
    Transform* copy = fresh(leaf->transform());
    EXPECT_EQ(leaf->transform()->position(), copy->position());
    EXPECT_EQ(leaf->transform()->rotation(), copy->rotation());
    EXPECT_EQ(leaf->transform()->lossyScale(), copy->lossyScale());
    EXPECT_EQ(leaf->transform()->InverseTransformPoint({1, 1, 0}), copy->InverseTransformPoint({1, 1, 0}));
  }
}

TEST(RandomTest, RangeSemantics) {
  Random::InitState(7);
  EXPECT_EQ(Random::Range(3, 3), 3);
  bool sawLo = false, sawHi = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    float f = Random::Range(5.0f, 2.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 5.0f);
    sawLo |= v == 0;
    sawHi |= v == 2;
  }
  EXPECT_TRUE(sawLo && sawHi);
}

TEST(MathTest, QuaternionRotateTowardsAndAngle) {
  Quaternion a = Quaternion::Euler(0), b = Quaternion::Euler(90);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90, 1e-3);
  Quaternion c = Quaternion::RotateTowards(a, b, 30);
  EXPECT_NEAR(c.zAngle(), 30, 1e-3);
  EXPECT_EQ(Quaternion::RotateTowards(a, b, 200), b);
  EXPECT_NEAR((Quaternion::Euler(90) * Vector3{1, 0, 0}).y, 1, 1e-6);
}
