#include "content/scenes/FallScene.h"

#include <string>

#include "content/art/ArtLibrary.h"
#include "content/scenes/PlayScene.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Render.h"
#include "flow/BGScroll.h"
#include "modes/FallingBall.h"

namespace content {
namespace {

// The scrolling layer repeats this many times across the view each way. Its shapes then
// move at this share of the walls' speed on screen, so they read as further away.
constexpr float kPatternRepeats = 2.0f;

engine::PrefabPtr FallWallTemplate(const FallWallData& t, int index) {
  WallData w;
  w.scale = t.scale;
  w.body = t.body;
  return engine::MakePrefab("Fall wall " + std::to_string(index), [w, bounciness = t.bounciness](engine::GameObject& root) {
    BuildWallOn(&root, w);
    // Without friction a ball that lands on a gently sloping wall slides off it instead
    // of resting there until the wall expires.
    if (auto* box = root.GetComponent<engine::BoxCollider2D>()) {
      box->SetFriction(0);
      box->SetBounciness(bounciness);
    }
  });
}

}  // namespace

void AddFallingBall(engine::GameObject* ball, const LevelData& d) {
  auto* falling = ball->AddComponent<FallingBall>();
  falling->hits = d.fall.hits;
  for (size_t i = 0; i < d.fall.wallTemplates.size(); ++i)
    falling->wallTemplates.push_back(FallWallTemplate(d.fall.wallTemplates[i], static_cast<int>(i)));
  falling->SetEnabled(false);
}

void AddFallBackdrop(engine::GameObject* backdrop, int sortingOrder) {
  engine::GameObject* layer = engine::CreateGameObject("Falling backdrop", backdrop->transform());
  auto* sr = layer->AddComponent<engine::SpriteRenderer>();
  sr->sprite = art::Art().BackgroundPattern();
  sr->tiled = true;
  sr->size = {1, 1};  // the whole backdrop object
  sr->material().mainTextureScale = {kPatternRepeats, kPatternRepeats};
  sr->sortingOrder = sortingOrder;
  layer->AddComponent<BGScroll>();
}

}  // namespace content
