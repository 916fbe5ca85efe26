#include "engine/core/Scene.h"

#include <chrono>
#include <map>
#include <stdexcept>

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
  bool done = false;
};
std::vector<LoadTask>& Tasks() {
  static std::vector<LoadTask> t;
  return t;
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

// Runs pending load tasks for up to budget seconds (at least one task). Returns the share
// of the registered weight that is done.
float RunLoadTasks(double budgetSeconds);
double LoadSliceSeconds() { return loadSliceSeconds; }
}  // namespace detail

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  Registry()[buildIndex] = Entry{std::move(name), std::move(builder)};
}
bool SceneManager::HasScene(int buildIndex) { return Registry().count(buildIndex) > 0; }
void SceneManager::ClearRegistry() { Registry().clear(); }

void SceneManager::LoadScene(int buildIndex) { Engine::Get().RequestLoad(buildIndex, nullptr); }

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

void SceneManager::AddLoadTask(std::string name, std::function<void()> work, float weight) {
  Tasks().push_back(LoadTask{std::move(name), std::move(work), weight > 0 ? weight : 1.0f});
}

void SceneManager::SetLoadSliceSeconds(double seconds) { loadSliceSeconds = seconds > 0 ? seconds : 0; }

bool SceneManager::HasPendingLoadTasks() {
  for (auto& t : Tasks())
    if (!t.done) return true;
  return false;
}

void SceneManager::RunAllLoadTasks() {
  for (size_t i = 0; i < Tasks().size(); ++i) {
    if (Tasks()[i].done) continue;
    Tasks()[i].done = true;
    auto work = Tasks()[i].work;  // a task may register more tasks
    work();
  }
}

float detail::RunLoadTasks(double budgetSeconds) {
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < Tasks().size(); ++i) {
    if (Tasks()[i].done) continue;
    Tasks()[i].done = true;
    auto work = Tasks()[i].work;
    work();
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (spent >= budgetSeconds) break;
  }
  float total = 0, done = 0;
  for (auto& t : Tasks()) {
    total += t.weight;
    if (t.done) done += t.weight;
  }
  return total > 0 ? done / total : 1.0f;
}

}  // namespace engine
