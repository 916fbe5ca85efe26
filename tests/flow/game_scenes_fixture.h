#pragma once
// The game's own scene table, headless, with fresh statics, save directory and ad service
// per test (the scene options set before SetUp apply), and what the end-to-end tests do
// on it as a player would: tap a control, press a key, play a level with the colour keys.
// A "restart" is an engine reset: statics back to process start, the saves kept.
#include <string>

#include "engine/app/Input.h"
#include "flow/scene_fixture.h"
#include "playfield/Ball.h"
#include "playfield/ColorButton.h"
#include "playfield/Wall.h"

namespace flow_test {

class GameScenesTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::SceneManager::ClearRegistry();
    content::RegisterScenes(sceneOptions);
  }

  // Every process-wide value back to its start, as a new run of the game would find it.
  void Restart() {
    engine::Engine::Reset();
    engine::Input::Reset();
  }

  // A finger taps the middle of a canvas control; the interface gives the press to the
  // topmost control there.
  void TapAt(engine::GameObject* control) {
    ASSERT_NE(control, nullptr);
    const engine::Vector3 p = control->transform()->position();
    engine::Input::Queue({engine::InputEventType::PointerDown, engine::KeyCode::None, 1, {p.x, p.y}});
    Step();
    engine::Input::Queue({engine::InputEventType::PointerUp, engine::KeyCode::None, 1, {p.x, p.y}});
    Step();
  }
  void TapAt(engine::Component* c) { TapAt(c ? c->gameObject() : nullptr); }

  void Key(engine::KeyCode key) {
    engine::Input::Queue({engine::InputEventType::KeyDown, key});
    Step();
    engine::Input::Queue({engine::InputEventType::KeyUp, key});
    Step();
  }

  // While the ball flies, the colour key of the wall it is aimed at.
  void MatchTheTarget() {
    Level* level = TheLevel();
    Ball* ball = engine::FindFirst<Ball>();
    if (!level || !ball || !Game::started || engine::Time::timeScale <= 0) return;
    if (level->wallSelect < 0 || level->wallSelect >= static_cast<int>(level->walls.size())) return;
    Wall* target = level->walls[level->wallSelect].get();
    if (!target || target->code() == ball->code()) return;
    for (ColorButton* b : engine::FindAll<ColorButton>())
      if (b->code() == target->code()) {
        Key(b->GetComponent<engine::Button>()->keys.front());
        return;
      }
  }

  // Plays the loaded level with the colour keys for at most `frames` frames, and stops at
  // the first outcome that is a win, the continue offer or a loss; the outcome then.
  std::string PlayWithColourKeys(int frames) {
    for (int f = 0; f < frames; ++f) {
      MatchTheTarget();
      Step();
      const std::string o = content::DescribeOutcome();
      for (const char* end : {"won", "continue", "lost"})
        if (o.rfind(end, 0) == 0) return o;
    }
    return content::DescribeOutcome();
  }

  // Live objects of this name in the loaded scenes.
  static int Count(const std::string& name) {
    int n = 0;
    for (engine::Scene* s : engine::Engine::Get().loadedScenes())
      for (auto& o : s->objects())
        if (o->name == name && o->alive() && !o->pendingDestroy()) ++n;
    return n;
  }
};

}  // namespace flow_test
