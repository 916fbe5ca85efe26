// Long runs of every registered scene under random play: key presses (the colour keys and
// others), pointer presses on buttons and anywhere, focus changes and back keys, from a
// seeded generator, so a failure replays. Whenever the input has navigated away for a while,
// the scene under test is loaded again, so loads and unloads churn too. The run must not
// crash (nor, in the sanitizer build, report), and memory must stay flat: the heap in use
// and the number of live objects, each taken just after a fresh load of the scene, are the
// same at frame 20,000 as at frame 5,000.
#include <malloc.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "state/Game.h"
#include "state/PlayerSettings.h"
#include "state/SceneIndex.h"
#include "content/Assets.h"
#include "content/scenes/Scenes.h"
#include "engine/ads/Advertisement.h"
#include "engine/app/Input.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/ui/UI.h"
#include "playfield/play_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of the bytes the program holds (quarantine excluded); GCC ships
// the runtime but not the header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::KeyCode;
using engine::Vector2;

size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

size_t LiveObjects() {
  size_t n = 0;
  for (engine::Scene* s : engine::Engine::Get().loadedScenes()) n += s->objects().size();
  return n;
}

// The build indices with a scene; `fresh` registers the scenes just for the look-up.
constexpr int kLevelsPerPage = 12;

std::vector<int> RegisteredScenes(bool fresh = true) {
  if (fresh) content::RegisterScenes();
  std::vector<int> out;
  for (int i = 0; i <= SceneIndex::lastLevel; ++i)
    if (engine::SceneManager::HasScene(i)) out.push_back(i);
  if (fresh) engine::SceneManager::ClearRegistry();
  return out;
}

// Where a player would press an active button, in canvas units.
std::vector<Vector2> ButtonCentres() {
  std::vector<Vector2> out;
  for (engine::Button* b : engine::FindAll<engine::Button>()) {
    if (!b->isActiveAndEnabled()) continue;
    const Vector2 p(b->transform()->position());
    if (b->GetComponent<engine::UIRect>()) out.push_back(p);
    else if (engine::Camera* cam = engine::Camera::main()) out.push_back(cam->WorldToCanvas(p));
  }
  return out;
}

class Soak : public play_test::PlayTest, public testing::WithParamInterface<int> {
 protected:
  static constexpr int kFrames = 20000, kFirstMeasure = 5000;
  // Frames away from the scene under test before it is loaded again.
  static constexpr int kAwayFrames = 400;
  // Frames given to the ad service to get ready (about a second) and to play a video (five).
  static constexpr int kAdWaitFrames = 600;

  struct Held {
    InputEvent release;
    int frames;  // until the release
  };

  void Queue(InputEventType type, KeyCode key = KeyCode::None, int pointer = 0, Vector2 at = {}) {
    InputEvent e;
    e.type = type;
    e.key = key;
    e.pointerId = pointer;
    e.position = at;
    engine::Input::Queue(e);
  }
  int Draw(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  // One frame's worth of random input, releases of earlier presses included.
  void RandomInput() {
    for (Held& h : held) --h.frames;
    for (const Held& h : held)
      if (h.frames <= 0) engine::Input::Queue(h.release);
    std::erase_if(held, [](const Held& h) { return h.frames <= 0; });

    const int roll = Draw(1000);
    if (roll < 60) {  // a key: mostly the colour keys, now and then any other
      const auto colourKeys = PlayerSettings::Current().colourKeys;
      const KeyCode key = Draw(4) ? colourKeys[Draw(3)] : static_cast<KeyCode>(1 + Draw(static_cast<int>(KeyCode::Count) - 1));
      if (key == KeyCode::Escape || key == KeyCode::Back || key == KeyCode::F11) return;  // their own rates below
      Queue(InputEventType::KeyDown, key);
      InputEvent up;
      up.type = InputEventType::KeyUp;
      up.key = key;
      held.push_back({up, 1 + Draw(40)});
    } else if (roll < 90) {  // a press: on a button mostly, else anywhere on the canvas
      const std::vector<Vector2> centres = ButtonCentres();
      const Vector2 at = !centres.empty() && Draw(3) ? centres[Draw(static_cast<int>(centres.size()))]
                                                     : Vector2(static_cast<float>(Draw(1080)), static_cast<float>(Draw(1920)));
      const int pointer = Draw(3);
      Queue(InputEventType::PointerDown, KeyCode::None, pointer, at);
      if (Draw(2)) Queue(InputEventType::PointerMove, KeyCode::None, pointer, at + Vector2(Draw(40) - 20.0f, Draw(40) - 20.0f));
      InputEvent up;
      up.type = InputEventType::PointerUp;
      up.pointerId = pointer;
      up.position = at;
      held.push_back({up, 1 + Draw(30)});
    } else if (roll < 93) {  // the window loses focus and gets it back
      Queue(InputEventType::FocusLost);
      InputEvent back;
      back.type = InputEventType::FocusGained;
      held.push_back({back, 1 + Draw(60)});
    } else if (roll < 95) {  // the back key
      const KeyCode key = Draw(2) ? KeyCode::Escape : KeyCode::Back;
      Queue(InputEventType::KeyDown, key);
      InputEvent up;
      up.type = InputEventType::KeyUp;
      up.key = key;
      held.push_back({up, 1});
    }
  }

  // A fresh load of the scene under test, with nothing pressed; a load the random input
  // asked for lands first.
  void Reload() {
    for (const Held& h : held) engine::Input::Queue(h.release);
    held.clear();
    Step();
    LoadScene(GetParam());
  }

  struct Sample {
    int scene;  // where the load led (the opening scene moves on by itself)
    size_t heap, objects;
  };
  // Measured on a fresh load with the ball wearing the face it wore when the run began: play
  // earns coins, the store spends them, and some faces have more parts than others.
  Sample Measure() {
    Game::currentFace(face);
    Reload();
    Step(2);
    engine::Debug::ClearEntries();  // the log capture is bounded, but not small
    engine::Audio::ClearEvents();   // so is the headless record of what played
    return {engine::SceneManager::activeBuildIndex(), HeapInUse(), LiveObjects()};
  }

  std::mt19937 rng;
  std::vector<Held> held;
  int face = 0;
};

TEST_P(Soak, RandomPlayFor20000FramesStaysFlat) {
  const int scene = GetParam();
  rng.seed(1000 + scene);
  sceneOptions.autostart = true;  // past the tap-to-start control, into play
  content::RegisterScenes(Options());
  // The art of every scene is drawn once and kept, in each look the settings offer (the
  // colour-blind marks on and off); draw it all before anything is measured.
  const bool marks = content::Assets::colourMarks();
  for (bool look : {!marks, marks}) {
    content::Assets::SetColourMarks(look);
    for (int i : RegisteredScenes(false)) {
      LoadScene(i);
      Step(2);
    }
  }
  // So are the ad service's banner strip and video card, each built the first time it shows
  // and kept for the process: let a menu show the banner and a video play through, or they
  // land among the objects at some random moment of play. A video the game did not ask for
  // pays nothing.
  engine::ads::AdService& ads = engine::ads::Advertisement::service();
  LoadScene(SceneIndex::home);
  for (int i = 0; i < kAdWaitFrames && !(ads.isBannerVisible() && ads.IsReady(AdManager::rewarded_ID)); ++i) Step();
  ASSERT_TRUE(ads.isBannerVisible()) << "the home screen shows the banner";
  ads.Show(AdManager::rewarded_ID);
  ASSERT_TRUE(ads.isShowing()) << "a video is ready";
  for (int i = 0; i < kAdWaitFrames && ads.isShowing(); ++i) Step();
  ASSERT_FALSE(ads.isShowing()) << "the video plays to its end";
  face = Game::currentFace();
  Reload();

  Sample first{};
  int away = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    if (frame == kFirstMeasure) {
      first = Measure();
      // As at the end: a load still pending from the random input may land instead.
      for (int attempt = 0; attempt < 3 && first.scene != scene; ++attempt) first = Measure();
    }
    RandomInput();
    Step();
    away = engine::SceneManager::activeBuildIndex() == scene ? 0 : away + 1;
    if (away >= kAwayFrames) {
      Reload();
      away = 0;
    }
  }
  Sample last = Measure();
  // A load still pending from the random input (after a video, say) may land instead.
  for (int attempt = 0; attempt < 3 && last.scene != first.scene; ++attempt) last = Measure();
  ASSERT_EQ(last.scene, first.scene);

  EXPECT_EQ(last.objects, first.objects) << "live objects after a fresh load";
  // Bounded buffers (the log capture, a cache of shape pixels) move the figure a little; a
  // scene or a frame that leaks costs more.
  EXPECT_LE(last.heap, first.heap + 1024 * 1024) << "heap in use at frame 5,000: " << first.heap << ", at 20,000: " << last.heap;
}

// The scenes soaked. The sanitizer build, six times slower, soaks every menu and endless
// scene and the first and last level of each page (each page holds every mode); the plain
// build soaks them all.
std::vector<int> SoakedScenes() {
  std::vector<int> all = RegisteredScenes();
#if defined(__SANITIZE_ADDRESS__)
  std::erase_if(all, [](int i) {
    if (i < SceneIndex::firstLevel) return false;
    const int place = (i - SceneIndex::firstLevel) % kLevelsPerPage;
    return place != 0 && place != kLevelsPerPage - 1;
  });
#endif
  return all;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Soak, testing::ValuesIn(SoakedScenes()),
                         [](const testing::TestParamInfo<int>& info) { return "scene" + std::to_string(info.param); });

}  // namespace
