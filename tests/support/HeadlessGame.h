#pragma once
// A fresh headless engine per test: resets the engine, the input state, the log and the
// random seed, and steps frames of a fixed 1/60 s.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace testing_support {

class HeadlessGame : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Input::Reset();
    engine::Debug::ClearEntries();
    engine::Debug::SetEcho(engine::Debug::Echo::None);
    engine::Random::InitState(1234);
  }
  void TearDown() override { engine::Engine::Reset(); }

  static constexpr float kFrame = 1.0f / 60.0f;
  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine::Engine::Get().Frame(dt);
  }
};

}  // namespace testing_support
