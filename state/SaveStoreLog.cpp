#include "state/SaveStore.h"

#include "engine/app/Application.h"

// The store's four links to the application, kept apart from the store so that a build of
// the store alone (the fuzzer) can supply its own.
SaveStore::LogSink SaveStore::DefaultLogSink() {
  return [](engine::LogLevel level, const std::string& message) {
    switch (level) {
      case engine::LogLevel::Info: engine::Debug::Log(message); break;
      case engine::LogLevel::Warning: engine::Debug::LogWarning(message); break;
      case engine::LogLevel::Error: engine::Debug::LogError(message); break;
    }
  };
}

std::string SaveStore::DefaultDataDirectory() { return engine::Application::persistentDataPath(); }

void SaveStore::Stored() { engine::Application::FlushPersistentData(); }

void SaveStore::Report(engine::Application::Storage state, std::string why) {
  engine::Application::ReportStorage(state, std::move(why));
}
