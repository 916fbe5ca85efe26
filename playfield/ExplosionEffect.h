#pragma once
// Bursts: each spawns a copy of the object's own explosion template at its position and
// rotation and, for walls, frames and the ball, tints and shapes the copy's particles
// after the object. The copy removes itself; the callers hide or destroy the target.
#include "engine/core/Engine.h"

namespace MyFunctions {

class ExplosionEffect {
 public:
  static void Wall(engine::GameObject* target);
  static void Frame(engine::GameObject* target);
  static void Ball(engine::GameObject* target);
  // The buttons' templates are the menus' components: name the component type, which
  // must carry an `explosionTemplate`, e.g. LevelButton<::LevelButton>(object).
  template <class Component>
  static void LevelButton(engine::GameObject* target) {
    if (auto* c = target ? target->GetComponent<Component>() : nullptr) Spawn(target, c->explosionTemplate);
  }
  template <class Component>
  static void FaceButton(engine::GameObject* target) {
    if (auto* c = target ? target->GetComponent<Component>() : nullptr) Spawn(target, c->explosionTemplate);
  }
  // Spawns the template at the target's world position and rotation (not parented).
  static engine::GameObject* Spawn(engine::GameObject* target, const engine::PrefabPtr& explosionTemplate);
};

}  // namespace MyFunctions
