#pragma once
// The runtime: owns the scenes and runs one frame at a time in this order:
//   1 input (events queued since the last frame, UI press/release)
//   2 Start of components enabled since the last frame (execution order, then creation)
//   3 fixed steps of 1/60 s of scaled time: FixedUpdate, physics, buffered contact-begins
//   4 routines, timed calls and delayed destruction
//   5 Update, then LateUpdate
//   6 animators, particles and trails
//   7 end-of-frame destruction, then a pending scene load
// Rendering (8) is the platform's, after Frame returns. Game code uses the free functions
// below rather than the class.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

// A template: a recipe that builds a fresh object (and its children) each time it is
// instantiated. Instantiating one is equivalent to copying a pristine prototype.
struct Prefab {
  std::string name;
  std::function<void(GameObject&)> build;
};
using PrefabPtr = std::shared_ptr<const Prefab>;
PrefabPtr MakePrefab(std::string name, std::function<void(GameObject&)> build);

GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
GameObject* Instantiate(const PrefabPtr& prefab, Vector3 position, Quaternion rotation);
GameObject* Instantiate(const PrefabPtr& prefab, Transform* parent);
// Removes the object (and its children) at the end of this frame; safe to call twice.
void Destroy(GameObject* object);
// Removes it after this many seconds of scaled time.
void Destroy(GameObject* object, float seconds);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

// For a component meant to live once for the whole process, called at its wake-up: the
// first of its type found in the loaded scenes survives scene loads; a later copy
// deactivates and destroys its object, so it never starts. True for the survivor.
template <class T>
bool KeepFirstAcrossLoads(T* self);

// For the game's folders: registers how to put process-wide statics back to their values at
// process start. Engine::Reset runs every registered reset last, so one call gives a test a
// fresh process. Safe to call during static initialisation; StaticsReset does it there:
//   const engine::StaticsReset resetGame(Game::ResetStatics);
void AddStaticsReset(std::function<void()> reset);
struct StaticsReset {
  explicit StaticsReset(std::function<void()> reset) { AddStaticsReset(std::move(reset)); }
};

class Engine {
 public:
  static Engine& Get();
  // Destroys every scene and object and clears queues, routines and time: a fresh process
  // for the engine, and through the registered statics resets for the game. Keeps the scene
  // table.
  static void Reset();

  // Runs phases 1 to 7 with this much real time elapsed since the last frame.
  void Frame(float realDeltaSeconds);

  std::vector<Scene*> loadedScenes() const;  // active scene(s) first, the persistent one last
  Scene* activeScene() const { return active_.get(); }
  Scene* persistentScene() const { return persistent_.get(); }

  // Where new objects go: the scene being built, else the active scene.
  Scene* sceneForNewObjects() const;

  // Both keep what they found, per type, until a change that could alter it (a component of
  // the type, or of one derived from it, added or destroyed, or its object turned active or
  // inactive in the hierarchy; a scene loaded or reset; an object moved to the persistent
  // scene), so a component may look up every frame for the price of a copy, and particles
  // made and spent every frame cost no wall search.
  template <class T>
  std::vector<T*> FindAll() const {
    auto& found = AllOf<T>();
    if (found.computedAt != found.kept.changed) {
      found.value.clear();
      for (Scene* s : loadedScenes())
        for (auto& o : s->objects())
          if (o->activeInHierarchy())
            for (T* t : o->GetComponents<T>()) found.value.push_back(t);
      found.computedAt = found.kept.changed;
    }
    return found.value;
  }
  template <class T>
  T* FindFirst() const {
    static Found<T*>& found = Register(new Found<T*>(Keep<T*, T>()));
    if (found.computedAt != found.kept.changed) {
      found.value = nullptr;
      for (Scene* s : loadedScenes())
        for (auto& o : s->objects())
          if (o->activeInHierarchy())
            if (T* t = o->GetComponent<T>()) {
              found.value = t;
              break;
            }
      found.computedAt = found.kept.changed;
    }
    return found.value;
  }
  // Changes whenever what FindAll<T> finds may have changed (never 0).
  template <class T>
  uint64_t FoundVersion() const { return AllOf<T>().kept.changed; }

  // Changes with everything the lookups above depend on: an object made, moved to the
  // persistent scene or destroyed, turned active or inactive in the hierarchy, a component
  // added or destroyed, a scene loaded or reset. A pointer kept from a lookup is good while
  // it is unchanged (nothing has been destroyed meanwhile).
  uint64_t sceneVersion() const { return sceneVersion_; }
  // A change every kept lookup must look at again.
  void NoteSceneChange() {
    ++sceneVersion_;
    for (KeptLookup* k : kept_) k->changed = sceneVersion_;
  }
  // A change to what the scenes hold that no lookup finds by itself (an object made with no
  // components yet, or gone with its components already noted).
  void NoteObjectChange() { ++sceneVersion_; }
  // A component added or destroyed, or all of an object's turned active or inactive.
  void NoteComponentChange(Component* c) {
    ++sceneVersion_;
    MarkLookupsOf(c);
  }
  void NoteActiveChange(const GameObject& o) {
    ++sceneVersion_;
    for (auto& c : o.components()) MarkLookupsOf(c.get());
  }

  // A registered extra step the engine runs in a fixed place of the frame (used by the
  // engine's own modules: UI input, physics, animation). Reset systems run at the end of
  // Reset, once every object is gone, so a module can drop its own world state (dt is 0).
  enum class Phase { Input, FixedStep, Advance, Reset };
  void AddSystem(Phase phase, std::function<void(float dt)> step);

  // Scaled time not yet stepped (seconds): part of where a run stands, so a replay that
  // starts mid-process steps on the frames its recording did.
  double fixedAccumulator() const { return fixedAccumulator_; }
  void SetFixedAccumulator(double seconds) { fixedAccumulator_ = seconds; }

  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Internal, for the engine's modules.
  GameObject* NewObject(std::string name, Scene* scene);
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }
  void QueueWake(Component* c) { wakeQueue_.push_back(Ref<Component>(c)); }
  void QueueStart(Component* c) { startQueue_.push_back(Ref<Component>(c)); }
  void QueueDestroy(GameObject* o);
  void QueueDestroy(Component* c);
  void DestroyAfter(GameObject* o, float seconds);
  void MoveToPersistent(GameObject* o);
  void AddRoutine(Component* owner, Routine r);
  void StopRoutines(const Component* owner);
  void AddTimer(Component* owner, std::function<void()> fn, float delay, float period);
  void CancelTimers(const Component* owner);
  void RequestLoad(int buildIndex, std::shared_ptr<AsyncOperation> async);
  void AddSceneLoaded(const Object* owner, std::function<void(Scene&)> cb);
  void FireSceneLoaded(Scene& s);

 private:
  Engine();
  void RunStarts();
  void RunFixedSteps();
  void RunRoutinesAndTimers();
  void RunUpdates();
  template <void (Component::*Hook)(), unsigned char BaseBit>
  static void CallEach(std::vector<Component*>& list);
  void EndOfFrame();
  void DestroyNow(GameObject* o);
  void DestroyComponentNow(Component* c);
  void RemoveDeadObjects();
  void PerformLoad(int buildIndex);
  void AdvanceAsyncLoad();

  struct RoutineEntry {
    Component* owner;
    std::shared_ptr<const Lifeline> life;
    Routine routine;
  };
  struct TimerEntry {
    const Component* owner;
    std::shared_ptr<const Lifeline> life;
    std::function<void()> fn;
    float remaining;
    float period;  // 0: once
    bool cancelled = false;
  };
  struct DelayedDestroy {
    Ref<GameObject> object;
    float remaining;
  };
  struct Listener {
    std::weak_ptr<const Lifeline> owner;
    std::function<void(Scene&)> cb;
  };

  // A kept lookup's stamp: moved to sceneVersion_ by each change that may alter it.
  struct KeptLookup {
    uint64_t changed = 0;
    bool (*matches)(Component*) = nullptr;  // a component of the lookup's type
  };
  template <class V>
  struct Found {
    KeptLookup kept;
    uint64_t computedAt = 0;  // kept.changed starts above it: the first lookup searches
    V value{};
  };
  template <class V, class T>
  Found<V> Keep() const {
    Found<V> f;
    f.kept.changed = sceneVersion_;
    f.kept.matches = [](Component* c) { return detail::As<T>(c) != nullptr; };
    return f;
  }
  // FindAll's kept result for T, registered with its first use (one per type; the engine is
  // one per process and never goes away).
  template <class T>
  Found<std::vector<T*>>& AllOf() const {
    static Found<std::vector<T*>>& found = Register(new Found<std::vector<T*>>(Keep<std::vector<T*>, T>()));
    return found;
  }
  template <class F>
  F& Register(F* found) const {
    kept_.push_back(&found->kept);
    return *found;
  }
  void MarkLookupsOf(Component* c) {
    for (KeptLookup* k : kept_)
      if (k->matches(c)) k->changed = sceneVersion_;
  }

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  Scene* building_ = nullptr;
  int buildDepth_ = 0;
  std::vector<Ref<Component>> wakeQueue_;
  std::vector<Ref<Component>> startQueue_;
  // Started components in the order they started, one list per per-frame hook; each loses
  // those whose hook turned out to be the base's.
  std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<std::unique_ptr<TimerEntry>> timers_;
  std::vector<Listener> sceneLoaded_;
  std::vector<std::function<void(float)>> inputSystems_, fixedSystems_, advanceSystems_, resetSystems_;
  double fixedAccumulator_ = 0;
  int pendingLoad_ = -1;
  std::shared_ptr<AsyncOperation> pendingAsync_;
  bool quitRequested_ = false;
  bool anyDead_ = false;
  uint64_t sceneVersion_ = 1;
  mutable std::vector<KeptLookup*> kept_;

  friend class SceneManager;
};

template <class T>
T* FindFirst() { return Engine::Get().FindFirst<T>(); }
template <class T>
std::vector<T*> FindAll() { return Engine::Get().FindAll<T>(); }

template <class T>
bool KeepFirstAcrossLoads(T* self) {
  if (FindAll<T>().size() < 2) {
    DontDestroyOnLoad(self->gameObject());
    return true;
  }
  self->gameObject()->SetActive(false);
  Destroy(self->gameObject());
  return false;
}

}  // namespace engine
