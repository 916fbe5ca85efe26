#pragma once
// TestMode: the two operations of the on-screen test controls, acting on the first Game in
// the loaded scenes (auto-play toggle and a speed step). Needs a Game somewhere; owns
// nothing.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "state/Game.h"

class TestMode : public engine::Component {
 public:
  // PlaySpeed climbs while the speed is below this, then steps back down.
  static constexpr float speedCeiling = 8.0f;

  void ToggleAutoPlay() {
    if (Game* game = engine::FindFirst<Game>()) game->autoPlay = !game->autoPlay;
  }

  void PlaySpeed(float speed) {
    Game* game = engine::FindFirst<Game>();
    if (!game) return;
    if (game->speed < speedCeiling)
      game->speed += speed;
    else
      game->speed -= speed;
  }
};
