#pragma once
// A loaded scene: the objects it owns, in creation order. Scenes are built by code from a
// table of builders addressed by build index; one persistent scene holds the objects
// marked to survive loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
 public:
  Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  bool isPersistent() const { return buildIndex_ == kPersistentIndex; }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  static constexpr int kPersistentIndex = -1;

 private:
  friend class Engine;
  int buildIndex_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // every object, roots and children
};

// Progress of an asynchronous load: progress rises from 0 to 1 over the real preparation
// work registered with AddLoadTask; isDone turns true once the scene is loaded. While
// allowSceneActivation is false a load whose work is done (progress 1) waits to replace the
// scene, so the scene before it can end in its own time.
struct AsyncOperation {
  float progress = 0.0f;
  bool isDone = false;
  bool allowSceneActivation = true;
  int buildIndex = 0;
};

// What CheckCancelled throws. Not a std::exception, so no handler of ordinary failures
// takes it for one; the worker that runs the task catches it.
struct TaskCancelled {};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  static void Register(int buildIndex, std::string name, Builder builder);
  static bool HasScene(int buildIndex);
  static void ClearRegistry();

  // Replaces every scene but the persistent one at the end of the current frame.
  static void LoadScene(int buildIndex);
  // Runs the pending load tasks a slice per frame, then loads the scene.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // Loads the scene at once, with no frame of the old one first: for a replay, which must
  // build its scene from exactly the state it recorded. Between frames only (never from a
  // hook), and with no load pending.
  static void LoadSceneNow(int buildIndex);
  // Called as a load begins, the old scene still in place: where a recorder notes the
  // state the new scene's build will read. One listener for the process; empty for none.
  static inline std::function<void(int buildIndex)> beforeLoad;
  static Scene* GetActiveScene();
  static int activeBuildIndex();

  // Called after each load, once the new objects have woken (Awake/OnEnable). The callback
  // lives as long as its owner.
  static void AddSceneLoaded(const Object* owner, std::function<void(Scene&)> callback);

  // Real work that an asynchronous load reports progress over (textures, fonts, sounds).
  // Each task runs once per process; weight is its share of the bar. A background task may
  // run on a worker thread while the loader's frames go on (with a window; headless runs
  // keep to one task a frame, so they repeat exactly): it must touch nothing the main
  // thread uses meanwhile. A main-thread task waits for the background ones before it.
  static void AddLoadTask(std::string name, std::function<void()> work, float weight = 1.0f, bool background = false);
  // Work that may go on after the load: on a worker thread, holding no load up and adding
  // nothing to a bar (headless, at once). The same care as a background load task.
  static void AddBackgroundTask(std::string name, std::function<void()> work);
  // The same for long work with much scratch (a song's making), in slices: `slice` does a
  // few milliseconds of it and says whether it is done. Where the main thread runs it (a
  // browser page), one slice goes between two frames, and it is finished before the next
  // task starts; a worker runs it whole and alone, with no other task beside it.
  static void AddBackgroundSlices(std::string name, std::function<bool()> slice);
  // Whether such work runs on worker threads while the frames go on: with a window, on a
  // platform with threads. Headless runs and a browser page do it all on the main thread.
  static bool HasWorkers();
  // Before the program ends: the tasks the workers run are cancelled (at their next
  // CheckCancelled), none other starts and the workers are joined, so no task outlives the
  // statics it uses and the program does not wait for painting or mixing it will never
  // show. What was left waiting stays queued. Returns how many tasks were cancelled.
  static int StopBackgroundWork();
  // For long background tasks, between their slices (a picture, a note, a block of a mix):
  // throws TaskCancelled on a worker whose task StopBackgroundWork is cancelling, so the
  // task stops there and keeps nothing of what it made (its cache entry included). Costs an
  // atomic load; on any other thread it never throws.
  static void CheckCancelled();
  // Runs every pending load task now (headless runs and tests).
  static void RunAllLoadTasks();
  static bool HasPendingLoadTasks();
  // How long one frame's load tasks may run before the frame is drawn. 0, the default, runs
  // one task a frame; a platform whose frames cost much (a browser page drawn in software)
  // raises it, so that loading takes fewer of them.
  static void SetLoadSliceSeconds(double seconds);
};

}  // namespace engine
