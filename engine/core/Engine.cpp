#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/app/Application.h"

namespace engine {

// Waits end when this close to zero, so sixty steps of 1/60 s make a full second despite
// single-precision rounding.
constexpr float kTimeEpsilon = 1e-5f;
// How long a loader frame may wait for the workers' last load work: about one frame at 60 Hz.
constexpr long kLoaderWaitMicroseconds = 16000;

namespace detail {
// Null means that no scene has this build index; on success the name goes to the new Scene.
const SceneManager::Builder* FindBuilder(int index, std::string* name);
// The result is the share of load work done, which EndOfFrame shows as the operation's progress.
float RunLoadTasks(double budgetSeconds, bool workers);
double LoadSliceSeconds();
bool AwaitLoadWorkers(std::chrono::steady_clock::time_point deadline);
void RunLaterTaskWithoutWorkers();
// Each engine module hooks its systems into the frame here (defined in Modules.cpp).
void RegisterEngineModules(Engine& engine);
}  // namespace detail

// The routine pass resumes this wait when frameCount is greater than the stamp. A routine that
// begins waiting in a Start of frame 10 is passed over by frame 10's own pass (10 > 10 fails) and
// goes on in frame 11.
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  kind = WaitKind::Frame;
  resumeAfterFrame = Time::frameCount;
  return {};
}

PrefabPtr MakePrefab(std::string name, std::function<void(GameObject&)> build) {
  return std::make_shared<const Prefab>(Prefab{std::move(name), std::move(build)});
}

namespace {
// A function-local static exists from its first use, so registrations made during static
// initialisation work whichever source file is initialised first.
std::vector<std::function<void()>>& StaticsResets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

void AddStaticsReset(std::function<void()> reset) { StaticsResets().push_back(std::move(reset)); }

Engine& Engine::Get() {
  // Module registration must use the reference it is given: a call to Get from there would
  // re-enter this static's initialisation, which is undefined behaviour.
  static Engine* instance = [] {
    auto* e = new Engine();  // lives for the process; module statics may outlive main
    detail::RegisterEngineModules(*e);
    return e;
  }();
  return *instance;
}

// The persistent scene exists from the start, while active_ stays null until a load or the first
// object made without a scene.
Engine::Engine() : persistent_(std::make_unique<Scene>(Scene::kPersistentIndex, "DontDestroyOnLoad")) {}

// Steps run in the order they were registered. Reset leaves these lists alone, so a module
// registers once per process.
void Engine::AddSystem(Phase phase, std::function<void(float)> step) {
  switch (phase) {
    case Phase::Input: inputSystems_.push_back(std::move(step)); break;
    case Phase::FixedStep: fixedSystems_.push_back(std::move(step)); break;
    case Phase::Advance: advanceSystems_.push_back(std::move(step)); break;
    case Phase::Reset: resetSystems_.push_back(std::move(step)); break;
  }
}

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  if (active_) out.push_back(active_.get());
  out.push_back(persistent_.get());
  return out;
}

// May return null before the first load; NewObject then makes a scene.
Scene* Engine::sceneForNewObjects() const {
  if (building_) return building_;
  return active_.get();
}

GameObject* Engine::NewObject(std::string name, Scene* scene) {
  if (!scene) {
    if (!active_) active_ = std::make_unique<Scene>(-2, "Untitled");
    scene = active_.get();
  }
  scene->objects_.push_back(std::make_unique<GameObject>(std::move(name), scene));
  NoteObjectChange();  // no lookup finds an object without components
  return scene->objects_.back().get();
}

void Engine::EndBuild() {
  // Builds nest: an Instantiate inside a scene builder takes the depth from 1 to 2 and back to 1,
  // so its queued wakes wait until the whole scene is built.
  if (--buildDepth_ > 0) return;
  // If Reset ran inside the build, the depth was already 0 and is now -1; without this the next
  // BeginBuild would not register as a build.
  buildDepth_ = 0;
  // Wake in the order the builder added components; a wake may queue more.
  while (!wakeQueue_.empty()) {
    // Taken out whole, so a wake that queues another component appends to a fresh list and not to
    // the one being walked.
    auto queue = std::move(wakeQueue_);
    wakeQueue_.clear();
    for (auto& ref : queue)
      if (Component* c = ref.get()) c->RefreshLive();
  }
}

void Engine::QueueDestroy(GameObject* o) {
  // The flag keeps an object from being queued twice; until EndOfFrame it stays alive and usable.
  if (!o || !o->alive() || o->pendingDestroy_) return;
  o->pendingDestroy_ = true;
  destroyQueue_.push_back(Ref<GameObject>(o));
}

void Engine::QueueDestroy(Component* c) {
  // A component marked before RunStarts gathers its batch is left out of it.
  if (!c || !c->alive() || c->pendingDestroy_) return;
  c->pendingDestroy_ = true;
  componentDestroyQueue_.push_back(Ref<Component>(c));
}

void Engine::DestroyAfter(GameObject* o, float seconds) {
  if (!o) return;
  // The countdown is charged in the timer phase. A call from Update with 0 seconds therefore takes
  // effect at the end of the next frame, since this frame's timer phase is already over.
  delayedDestroys_.push_back(DelayedDestroy{Ref<GameObject>(o), seconds});
}

void Engine::MoveToPersistent(GameObject* o) {
  if (!o) return;
  // Works from the topmost ancestor, so asking for a child takes its whole tree along.
  Transform* root = o->transform()->root();
  Scene* from = root->gameObject()->scene();
  if (!from || from == persistent_.get()) return;
  NoteSceneChange();
  auto& src = from->objects_;
  // Ownership moves but the objects stay where they are in memory, so pointers to them hold; both
  // groups keep their relative order.
  std::vector<std::unique_ptr<GameObject>> keep;
  for (auto& obj : src) {
    if (obj && obj->transform()->IsChildOf(root)) {
      obj->scene_ = persistent_.get();
      persistent_->objects_.push_back(std::move(obj));
    } else {
      keep.push_back(std::move(obj));
    }
  }
  src = std::move(keep);
}

void Engine::AddRoutine(Component* owner, Routine r) {
  if (!owner || r.done()) return;
  auto entry = std::make_unique<RoutineEntry>(RoutineEntry{owner, owner->lifeline(), std::move(r)});
  RoutineEntry* raw = entry.get();
  // Listed before its first run, and allocated separately, so a routine that starts others may
  // grow the list without invalidating raw.
  routines_.push_back(std::move(entry));
  raw->routine.Resume();  // runs to its first wait, as a call would
}

void Engine::StopRoutines(const Component* owner) {
  // Clears the owner instead of erasing, because the caller may be a routine that the pass is
  // running at this moment; erasing would destroy it mid-run and shift the indices.
  for (auto& e : routines_)
    if (e && e->owner == owner) e->owner = nullptr;  // dropped at the next routine pass
}

void Engine::AddTimer(Component* owner, std::function<void()> fn, float delay, float period) {
  timers_.push_back(std::make_unique<TimerEntry>(
      TimerEntry{owner, owner->lifeline(), std::move(fn), delay, period}));
}

void Engine::CancelTimers(const Component* owner) {
  for (auto& t : timers_)
    if (t->owner == owner) t->cancelled = true;
}

void Engine::RequestLoad(int buildIndex, std::shared_ptr<AsyncOperation> async) {
  // Just a note for EndOfFrame; a later request in the same frame replaces this one. With a null
  // async the load does not wait for load tasks.
  pendingLoad_ = buildIndex;
  pendingAsync_ = std::move(async);
}

void Engine::AddSceneLoaded(const Object* owner, std::function<void(Scene&)> cb) {
  // Holds the owner's lifeline weakly: a listener needs no unsubscribing and is dropped once its
  // owner is dead.
  sceneLoaded_.push_back(Listener{owner->lifeline(), std::move(cb)});
}

void Engine::FireSceneLoaded(Scene& s) {
  // Walks a copy, since a callback may add listeners; those first hear of the next load.
  auto listeners = sceneLoaded_;
  for (auto& l : listeners) {
    auto owner = l.owner.lock();
    if (owner && owner->alive) l.cb(s);
  }
  std::erase_if(sceneLoaded_, [](const Listener& l) {
    auto o = l.owner.lock();
    return !o || !o->alive;
  });
}

// ---------------------------------------------------------------------------------------
// The frame

void Engine::Frame(float realDeltaSeconds) {
  // A stall longer than maximumDeltaTime is cut to it and a negative delta becomes 0, so
  // unscaledTime falls behind the real clock after a long stall.
  float unscaled = std::clamp(realDeltaSeconds, 0.0f, Time::maximumDeltaTime);
  ++Time::frameCount;
  Time::unscaledDeltaTime = unscaled;
  Time::deltaTime = unscaled * Time::timeScale;
  Time::unscaledTime += unscaled;
  Time::time += Time::deltaTime;

  for (auto& s : inputSystems_) s(unscaled);
  RunStarts();
  RunFixedSteps();
  RunRoutinesAndTimers();
  RunUpdates();
  for (auto& s : advanceSystems_) s(Time::deltaTime);
  EndOfFrame();
}

void Engine::RunStarts() {
  // Repeats until a pass finds nothing to start, so a component enabled by another's Start also
  // starts in this frame.
  for (;;) {
    std::vector<Component*> batch;
    for (auto& ref : startQueue_) {
      Component* c = ref.get();
      if (c && !c->started_ && c->live_ && !c->pendingDestroy_) batch.push_back(c);
    }
    if (batch.empty()) break;
    // Lower execution order goes first, and equal orders go by instance id: (0, id 7), (-5, id 9),
    // (0, id 3) start as 9, 3, 7.
    std::stable_sort(batch.begin(), batch.end(), [](Component* a, Component* b) {
      int oa = a->executionOrder(), ob = b->executionOrder();
      return oa != ob ? oa < ob : a->instanceId() < b->instanceId();
    });
    for (Component* c : batch) c->started_ = true;  // claimed by this pass
    // Components that are not live at the moment keep their entry and can start in a later pass.
    std::erase_if(startQueue_, [](const Ref<Component>& r) {
      Component* c = r.get();
      return !c || c->started_;
    });
    for (Component* c : batch) {
      // An earlier Start may have destroyed this one. The raw pointer can still be read, because
      // memory is freed in EndOfFrame.
      if (!c->alive() || c->destroyed_) continue;
      if (!c->live_) {  // disabled by an earlier Start in this pass: start when enabled again
        c->started_ = false;
        startQueue_.push_back(Ref<Component>(c));
        continue;
      }
      c->startQueued_ = false;
      fixedUpdaters_.push_back(c);
      updaters_.push_back(c);
      lateUpdaters_.push_back(c);
      c->Start();
    }
  }
}

void Engine::RunFixedSteps() {
  const float step = Time::fixedDeltaTime;
  fixedAccumulator_ += Time::deltaTime;
  constexpr int kMaxStepsPerFrame = 8;  // beyond this the game slows down rather than spirals
  int steps = 0;
  float frameDelta = Time::deltaTime;
  // Time left over is carried to the next frame: with steps of 1/60 s, 0.037 s owed runs two steps
  // and keeps about 0.0037 s. The small tolerance stops rounding from turning a frame of exactly
  // one step into none now and two later.
  while (fixedAccumulator_ + 1e-6 >= step && steps < kMaxStepsPerFrame) {
    if (Time::timeScale <= 0.0f) {  // a contact froze play mid-frame: no further steps
      fixedAccumulator_ = 0;
      break;
    }
    // FixedUpdate reads the step length from deltaTime; the frame's own value is put back after
    // the loop.
    Time::deltaTime = step;
    CallEach<&Component::FixedUpdate, Component::kBaseFixedUpdate>(fixedUpdaters_);
    for (auto& s : fixedSystems_) s(step);
    fixedAccumulator_ -= step;
    ++steps;
  }
  // Drops the backlog: with 0.25 s owed at 1/60 s a step, 8 steps run and the time of the other 7
  // is discarded.
  if (steps == kMaxStepsPerFrame) fixedAccumulator_ = 0;
  Time::deltaTime = frameDelta;
}

void Engine::RunRoutinesAndTimers() {
  // The count is fixed up front, so routines added during the pass are first looked at in the next
  // frame.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i].get();
    // The shared lifeline can be read even after the owner's memory is gone, so it is tested
    // before anything touches the owner.
    if (!e->owner || !e->life->alive) { e->owner = nullptr; continue; }
    auto& p = e->routine.handle().promise();
    bool resume = false;
    switch (p.kind) {
      case Routine::WaitKind::Scaled:
        // The current frame's delta counts even if the wait began earlier in this same frame. With
        // frames of 0.02 s, a 0.05 s wait begun in Start goes to 0.03, 0.01, then -0.01, and
        // resumes in the third pass.
        p.remaining -= Time::deltaTime;
        resume = p.remaining <= kTimeEpsilon;
        break;
      case Routine::WaitKind::Realtime:
        p.remaining -= Time::unscaledDeltaTime;
        resume = p.remaining <= kTimeEpsilon;
        break;
      case Routine::WaitKind::Frame: resume = Time::frameCount > p.resumeAfterFrame; break;
      case Routine::WaitKind::Until: resume = !p.until || p.until(); break;
      case Routine::WaitKind::None: resume = true; break;
    }
    // A finished routine loses its owner here, which marks it for the erase below.
    if (resume && !routines_[i]->routine.Resume()) routines_[i]->owner = nullptr;
  }
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) {
    return !e->owner || !e->life->alive || e->routine.done();
  });

  size_t tn = timers_.size();
  for (size_t i = 0; i < tn; ++i) {
    TimerEntry* t = timers_[i].get();
    if (t->cancelled || !t->life->alive) { t->cancelled = true; continue; }
    t->remaining -= Time::deltaTime;
    // Catches up on missed periods: with 0.1 s remaining, a period of 0.1 s and a delta of 0.25 s,
    // remaining goes to -0.15, -0.05, then 0.05, which makes two calls in this frame.
    while (t->remaining <= kTimeEpsilon && !t->cancelled && t->life->alive) {
      auto fn = t->fn;
      // Settled before the call, so a one-shot is already cancelled when its callback runs, and a
      // repeating timer cancelled by its callback ends the loop.
      if (t->period > 0) t->remaining += t->period; else t->cancelled = true;
      fn();
      t = timers_[i].get();  // the call may have added timers
    }
  }
  std::erase_if(timers_, [](const std::unique_ptr<TimerEntry>& t) { return t->cancelled || !t->life->alive; });

  // In place, without a fresh list every frame: queuing a destruction runs nothing that
  // could add to this one.
  std::erase_if(delayedDestroys_, [this](DelayedDestroy& d) {
    if (!d.object) return true;
    d.remaining -= Time::deltaTime;
    if (!(d.remaining <= kTimeEpsilon)) return false;
    // Just queued here, so the object can still get its Update in this frame before EndOfFrame
    // destroys it.
    QueueDestroy(d.object.get());
    return true;
  });
}

template <void (Component::*Hook)(), unsigned char BaseBit>
void Engine::CallEach(std::vector<Component*>& list) {
  Component::baseHookRan_ = false;
  const size_t n = list.size();  // starts have a phase of their own: no hook adds to the list
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c->live_ || c->destroyed_) continue;
    (c->*Hook)();
  }
  if (Component::baseHookRan_) std::erase_if(list, [](Component* c) { return (c->baseHooks_ & BaseBit) != 0; });
}

// The updates of all components come before the first LateUpdate. Destroy called in an Update just
// queues, so it does not by itself take away that frame's LateUpdate.
void Engine::RunUpdates() {
  CallEach<&Component::Update, Component::kBaseUpdate>(updaters_);
  CallEach<&Component::LateUpdate, Component::kBaseLateUpdate>(lateUpdaters_);
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  if (c->live_) {
    c->live_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  c->lifeline()->alive = false;
  anyDead_ = true;
  NoteComponentChange(c);
}

void Engine::DestroyNow(GameObject* o) {
  if (!o->alive()) return;
  o->pendingDestroy_ = true;
  auto kids = o->transform()->children();
  for (Transform* k : kids) DestroyNow(k->gameObject());
  for (size_t i = 0; i < o->components_.size(); ++i) DestroyComponentNow(o->components_[i].get());
  o->transform()->DetachFromParent();
  o->lifeline()->alive = false;
  anyDead_ = true;
  NoteObjectChange();  // each of its components was noted as it went
}

void Engine::RemoveDeadObjects() {
  if (!anyDead_) return;
  anyDead_ = false;
  NoteObjectChange();  // what goes was noted as it was destroyed
  for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_})
    std::erase_if(*list, [](Component* c) { return c->destroyed_; });
  std::erase_if(startQueue_, [](const Ref<Component>& r) { return !r; });
  for (Scene* s : loadedScenes()) {
    for (auto& o : s->objects_)
      if (o->alive())
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    std::erase_if(s->objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
  }
}

void Engine::EndOfFrame() {
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& r : comps)
      if (Component* c = r.get()) DestroyComponentNow(c);
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objs)
      if (GameObject* o = r.get()) DestroyNow(o);
  }
  RemoveDeadObjects();

  // Work that goes on after the load is the workers'; where there are none, the main
  // thread's between frames (headless runs do it at once, when it is asked for).
  if (pendingLoad_ < 0) {
    if (!SceneManager::HasWorkers() && !Application::isHeadless()) detail::RunLaterTaskWithoutWorkers();
    return;
  }
  if (pendingAsync_) {
    if (SceneManager::HasPendingLoadTasks()) {
      // With a window, background work goes to worker threads while the loader draws;
      // headless runs keep to the main thread, so they repeat exactly, and so does a page,
      // which has no threads: there the wait below would find the main thread free to run
      // the next task at once, every time, and do the whole load in one frame.
      const bool workers = !Application::isHeadless() && SceneManager::HasWorkers();
      float done = detail::RunLoadTasks(detail::LoadSliceSeconds(), workers);
      // What is left runs on the workers: rather than draw the bar once more and only
      // then see it done, wait for it up to about a frame, so the scene can follow in
      // this one (a start waited half a frame for nothing, on average, and then the
      // scene's own present).
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(kLoaderWaitMicroseconds);
      while (workers && SceneManager::HasPendingLoadTasks() && detail::AwaitLoadWorkers(deadline))
        done = detail::RunLoadTasks(detail::LoadSliceSeconds(), workers);
      pendingAsync_->progress = std::min(done, 0.99f);
      // With a window the scene follows in this frame when that was the last of the work:
      // a frame more of the loader would only put it off (headless runs keep their count).
      if (!workers || SceneManager::HasPendingLoadTasks()) return;
    }
    pendingAsync_->progress = 1.0f;
    if (!pendingAsync_->allowSceneActivation) return;
  }
  int index = pendingLoad_;
  auto async = std::move(pendingAsync_);
  pendingLoad_ = -1;
  PerformLoad(index);
  if (async) async->isDone = true;
}

void Engine::PerformLoad(int buildIndex) {
  std::string name;
  const SceneManager::Builder* builder = detail::FindBuilder(buildIndex, &name);
  if (!builder) {
    Debug::LogError("No scene is registered with build index " + std::to_string(buildIndex));
    return;
  }
  if (SceneManager::beforeLoad) SceneManager::beforeLoad(buildIndex);
  if (active_) {
    for (size_t i = 0; i < active_->objects_.size(); ++i) {
      GameObject* o = active_->objects_[i].get();
      if (o->alive() && !o->transform()->parent()) DestroyNow(o);
    }
    RemoveDeadObjects();
    active_.reset();
  }
  active_ = std::make_unique<Scene>(buildIndex, name);
  NoteSceneChange();
  building_ = active_.get();
  BeginBuild();
  (*builder)(*active_);
  building_ = nullptr;
  EndBuild();
  FireSceneLoaded(*active_);
}

void Engine::Reset() {
  Engine& e = Get();
  for (Scene* s : e.loadedScenes())
    for (size_t i = 0; i < s->objects_.size(); ++i) {
      GameObject* o = s->objects_[i].get();
      if (o->alive() && !o->transform()->parent()) e.DestroyNow(o);
    }
  // Forces the purge to run even if the loop above destroyed nothing.
  e.anyDead_ = true;
  e.RemoveDeadObjects();
  e.active_.reset();
  e.persistent_ = std::make_unique<Scene>(Scene::kPersistentIndex, "DontDestroyOnLoad");
  e.NoteSceneChange();
  e.building_ = nullptr;
  e.buildDepth_ = 0;
  // Cleared after the destruction above, because its hooks may have queued new work.
  e.wakeQueue_.clear();
  e.startQueue_.clear();
  e.fixedUpdaters_.clear();
  e.updaters_.clear();
  e.lateUpdaters_.clear();
  e.destroyQueue_.clear();
  e.componentDestroyQueue_.clear();
  e.delayedDestroys_.clear();
  e.routines_.clear();
  e.timers_.clear();
  e.sceneLoaded_.clear();
  e.fixedAccumulator_ = 0;
  e.pendingLoad_ = -1;
  e.pendingAsync_.reset();
  e.quitRequested_ = false;
  Time::timeScale = 1.0f;
  Time::deltaTime = Time::unscaledDeltaTime = 0.0f;
  Time::time = Time::unscaledTime = 0.0f;
  Time::frameCount = 0;
  for (auto& s : e.resetSystems_) s(0.0f);
  for (auto& reset : StaticsResets()) reset();
}

// ---------------------------------------------------------------------------------------
// Free functions

GameObject* CreateGameObject(std::string name, Transform* parent) {
  Engine& e = Engine::Get();
  // A child goes to its parent's scene, which may be the persistent one.
  Scene* scene = parent ? parent->gameObject()->scene() : e.sceneForNewObjects();
  GameObject* go = e.NewObject(std::move(name), scene);
  if (parent) go->transform()->SetParent(parent, false);
  return go;
}

GameObject* Instantiate(const PrefabPtr& prefab, Vector3 position, Quaternion rotation) {
  Engine& e = Engine::Get();
  e.BeginBuild();
  // A null prefab gives an empty object with a telling name, so callers get a usable pointer.
  GameObject* go = e.NewObject(prefab ? prefab->name : "Missing template", e.sceneForNewObjects());
  if (prefab && prefab->build) prefab->build(*go);
  // Placed after the recipe, overriding what it set on the root, and before EndBuild, so queued
  // wakes see the final pose.
  go->transform()->SetPosition(position);
  go->transform()->SetRotation(rotation);
  e.EndBuild();
  return go;
}

GameObject* Instantiate(const PrefabPtr& prefab, Transform* parent) {
  Engine& e = Engine::Get();
  e.BeginBuild();
  Scene* scene = parent ? parent->gameObject()->scene() : e.sceneForNewObjects();
  GameObject* go = e.NewObject(prefab ? prefab->name : "Missing template", scene);
  if (prefab && prefab->build) prefab->build(*go);
  // Attached before EndBuild, so queued wakes already find the parent.
  if (parent) go->transform()->SetParent(parent, false);
  e.EndBuild();
  return go;
}

void Destroy(GameObject* object) { Engine::Get().QueueDestroy(object); }
void Destroy(GameObject* object, float seconds) { Engine::Get().DestroyAfter(object, seconds); }
void Destroy(Component* component) { Engine::Get().QueueDestroy(component); }
void DontDestroyOnLoad(GameObject* object) { Engine::Get().MoveToPersistent(object); }

}  // namespace engine
