#pragma once
// Routines: C++20 coroutines that the engine resumes each frame. A routine belongs to the
// component that started it and stops when that component's object is destroyed.
//
//   Routine ShowBannerWhenReady() {
//     while (!ready()) co_await WaitForSeconds{0.5f};   // scaled time: frozen at time scale 0
//     ...
//   }
//   StartCoroutine(ShowBannerWhenReady());
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

struct WaitForSeconds { float seconds; };          // scaled time
struct WaitForSecondsRealtime { float seconds; };  // unscaled (real) time
struct NextFrame {};                               // resume on the next frame
struct WaitUntil { std::function<bool()> condition; };  // checked once per frame

class Routine {
 public:
  enum class WaitKind { None, Scaled, Realtime, Frame, Until };

  struct promise_type {
    WaitKind kind = WaitKind::None;
    float remaining = 0;  // seconds
    std::function<bool()> until;
    uint64_t resumeAfterFrame = 0;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    std::suspend_always await_transform(WaitForSeconds w) {
      kind = WaitKind::Scaled; remaining = w.seconds; return {};
    }
    std::suspend_always await_transform(WaitForSecondsRealtime w) {
      kind = WaitKind::Realtime; remaining = w.seconds; return {};
    }
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitUntil w) {
      kind = WaitKind::Until; until = std::move(w.condition); return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Reset(); handle_ = o.handle_; o.handle_ = {}; }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  // Runs the body until its next wait. Returns false once finished.
  bool Resume() {
    if (done()) return false;
    handle_.promise().kind = WaitKind::None;
    handle_.resume();
    return !handle_.done();
  }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace engine
