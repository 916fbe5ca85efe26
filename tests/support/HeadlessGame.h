#pragma once
// A fresh headless engine per test: resets the engine, the input state, the log and the
// random seed, and steps frames of a fixed 1/60 s.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/render/Letterbox.h"
#include "engine/core/Random.h"

namespace testing_support {

class HeadlessGame : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Input::Reset();
    engine::ScreenArea::Reset();  // a test that showed another screen shape leaves it behind
    engine::Debug::ClearEntries();
    engine::Debug::SetEcho(engine::Debug::Echo::None);
    engine::Random::InitState(1234);
    // Saved progress goes to a directory of this test's own, never the player's.
    char tmpl[] = "/tmp/huebound-test-XXXXXX";
    dataDir = mkdtemp(tmpl);
    engine::Application::SetPersistentDataPath(dataDir);
    engine::Application::SetDeviceUniqueIdentifier("test-device-0123456789");
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::ScreenArea::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  std::string dataDir;

  static constexpr float kFrame = 1.0f / 60.0f;
  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine::Engine::Get().Frame(dt);
  }
};

}  // namespace testing_support
