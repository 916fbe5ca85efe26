/*
 * Runs the program without window, drawing or event source: Init only marks the process headless,
 * and the other overrides do nothing or return constants, apart from the clock.
 */
#include <chrono>

#include "engine/app/Application.h"
#include "engine/app/Platform.h"

namespace engine {
namespace {
class HeadlessPlatform : public Platform {
 public:
  bool Init(const PlatformOptions&) override {
    Application::SetHeadless(true);
    return true;
  }
  void PollEvents() override {}
  void Render() override {}
  bool closeRequested() const override { return false; }
  // Monotonic, so later readings never go backwards; only differences between readings mean
  // anything.
  double NowSeconds() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  bool SaveScreenshot(const std::string&) override { return false; }
  bool headless() const override { return true; }
};
}  // namespace

std::unique_ptr<Platform> MakeHeadlessPlatform() { return std::make_unique<HeadlessPlatform>(); }
}  // namespace engine
