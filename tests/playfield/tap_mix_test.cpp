// Mixing by taps on a real jump scene, driven by input scripts through the interface: a
// lone mouse makes every mix one button after another, while fingers and keys keep
// chording as they always have; the window, a repeated colour and a wall contact each start
// a new mix, and three colours never mix by taps.
#include <optional>
#include <sstream>

#include "content/scenes/Common.h"
#include "engine/app/InputScript.h"
#include "playfield/TapMix.h"
#include "playfield/play_fixture.h"
#include "state/Mode.h"

namespace {

using play_test::JumpLevel;
using play_test::PlayTest;

constexpr int kMouse = 0, kFinger = 1, kKeys = -1;
// Frames from one tap to the next: quick, well inside the window.
constexpr int kTapGap = 3;
// A pause past the window, in frames of 1/60 s.
constexpr int kLongPause = static_cast<int>(TapMix::windowSeconds * 60) + 10;

class TapMixTest : public PlayTest {
 protected:
  void Load(int colorMode, TapMix::Use use = TapMix::Use::mouse) {
    Game::colorMode = colorMode;
    // The setting reaches the scene as the program hands it over, from the desktop settings.
    app::DesktopSettings::Get().tapMixing = use;
    LoadJson(9, JumpLevel());
    app::DesktopSettings::Reload();
    // The start prompt covers the screen until it is tapped.
    for (engine::Button* b : engine::FindAll<engine::Button>())
      if (b->gameObject()->name == "TapToStart") content::Tap(b);
    ASSERT_EQ(engine::Time::timeScale, 1.0f);
  }
  // Where a colour button shows on the canvas, for a pointer aimed at it.
  static engine::Vector2 CanvasPointOf(int code) {
    for (ColorButton* b : Buttons())
      if (b->code() == code)
        return engine::Camera::main()->WorldToCanvas(engine::Vector2(b->transform()->position()));
    ADD_FAILURE() << "no button of code " << code;
    return {};
  }
  static std::string KeyOf(int code) {
    for (ColorButton* b : Buttons())
      if (b->code() == code) return engine::KeyName(ButtonOf(b)->keys.front());
    return "";
  }
  // One tap (down, then up on the next frame) on a colour button by `by`, as script lines
  // starting at `frame`.
  static std::string TapLines(uint64_t frame, int code, int by) {
    std::ostringstream out;
    if (by == kKeys) {
      out << frame << " key down " << KeyOf(code) << "\n" << frame + 1 << " key up " << KeyOf(code) << "\n";
    } else {
      const engine::Vector2 p = CanvasPointOf(code);
      out << frame << " pointer down " << by << " " << p.x << " " << p.y << "\n"
          << frame + 1 << " pointer up " << by << " " << p.x << " " << p.y << "\n";
    }
    return out.str();
  }
  // Runs a script to its end.
  void Play(const std::string& text) {
    std::string error;
    std::optional<engine::InputScript> script = engine::InputScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    const uint64_t last = script->lastFrame() + 1;
    while (engine::Time::frameCount < last) {
      script->ApplyFrame(engine::Time::frameCount + 1);
      Step();
    }
  }
  // Taps `code` and says what colour the ball shows afterwards.
  int Tap(int code, int by) {
    Play(TapLines(engine::Time::frameCount + 1, code, by));
    Step(kTapGap - 2);
    return TheBall()->code();
  }
};

// Steps of a case: a colour code to tap, or one of these.
constexpr int kWait = -1, kContact = -2;

TEST_F(TapMixTest, OnePointerMixesByTapsWhereMixedColoursExist) {
  struct Case {
    const char* what;
    int colorMode;
    TapMix::Use use;
    int by;
    std::vector<int> steps;
    std::vector<int> codes;  // the ball after each tap
  };
  using M = MyFunctions::Mode;
  const TapMix::Use mouse = TapMix::Use::mouse;
  const Case cases[] = {
      {"orange", M::colors6, mouse, kMouse, {0, 1}, {0, 3}},
      {"purple", M::colors6, mouse, kMouse, {2, 0}, {2, 4}},
      {"green", M::colors6, mouse, kMouse, {1, 2}, {1, 5}},
      {"white", M::colors6, mouse, kMouse, {0, 1, 2}, {0, 3, 6}},
      {"purple in four colours", M::colors4, mouse, kMouse, {0, 2}, {0, 4}},
      {"the same colour again starts anew", M::colors6, mouse, kMouse, {0, 0, 1}, {0, 0, 3}},
      {"a colour already in the mix starts anew", M::colors6, mouse, kMouse, {0, 1, 0}, {0, 3, 0}},
      {"after the window", M::colors6, mouse, kMouse, {0, kWait, 1}, {0, 1}},
      {"after a wall contact", M::colors6, mouse, kMouse, {0, kContact, 2}, {0, 2}},
      {"three colours never mix by taps", M::colors3, mouse, kMouse, {0, 1}, {0, 1}},
      {"a finger chords instead", M::colors6, mouse, kFinger, {0, 1}, {0, 1}},
      {"keys chord instead", M::colors6, mouse, kKeys, {0, 1}, {0, 1}},
      {"the setting gives fingers taps", M::colors6, TapMix::Use::always, kFinger, {0, 1}, {0, 3}},
      {"and keys", M::colors6, TapMix::Use::always, kKeys, {1, 2}, {1, 5}},
      {"the setting takes taps away", M::colors6, TapMix::Use::off, kMouse, {0, 1}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine::Reset();
    Load(c.colorMode, c.use);
    std::vector<int> seen;
    for (int step : c.steps) {
      if (step == kWait) Step(kLongPause);
      else if (step == kContact) TheBall()->GetComponent<TapMix>()->OnCollisionEnter2D(play_test::ContactWith(WallNamed("Wall 0")->gameObject()));
      else seen.push_back(Tap(step, c.by));
    }
    EXPECT_EQ(seen, c.codes);
  }
}

// Two fingers held together still mix, whatever the mouse may do, and a chord leaves no mix
// open behind it for a later finger.
TEST_F(TapMixTest, HeldChordsMixAsBeforeAndLeaveNothingOpen) {
  Load(MyFunctions::Mode::colors6);
  const engine::Vector2 red = CanvasPointOf(0), blue = CanvasPointOf(2);
  const uint64_t f = engine::Time::frameCount + 1;
  std::ostringstream s;
  s << f << " pointer down 1 " << red.x << " " << red.y << "\n"
    << f + 1 << " pointer down 2 " << blue.x << " " << blue.y << "\n"
    << f + 3 << " pointer up 2 " << blue.x << " " << blue.y << "\n"
    << f + 3 << " pointer up 1 " << red.x << " " << red.y << "\n";
  Play(s.str());
  EXPECT_EQ(TheBall()->code(), 4);
  EXPECT_FALSE(TheBall()->GetComponent<TapMix>()->mixOpen());
  EXPECT_EQ(Tap(1, kFinger), 1);
}

}  // namespace
