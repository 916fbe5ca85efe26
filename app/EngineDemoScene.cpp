// The engine's own demo: balls dropped into a box of walls, bouncing under gravity. It
// proves the runtime end to end (hooks, physics, contacts, rendering) without any game
// rule; `huebound --headless --scene 99` runs it.
#include "app/Program.h"
#include "content/Assets.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Render.h"

namespace app {
namespace {

using content::Assets;

// Counts contacts so a run's outcome can be compared between runs.
class ContactCounter : public engine::Component {
 public:
  static inline int contacts = 0;
  void OnCollisionEnter2D(const engine::Collision2D&) override { ++contacts; }
};

void Wall(engine::Vector3 pos, engine::Vector2 size, int code) {
  auto* go = engine::CreateGameObject("Wall");
  go->transform()->SetPosition(pos);
  go->transform()->SetLocalScale({size.x, size.y, 1});
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->sprite = Assets::Get().wallSprites[code];
  go->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
}

}  // namespace

void BuildEngineDemoScene(engine::Scene&) {
  ContactCounter::contacts = 0;
  auto* cam = engine::CreateGameObject("Main Camera");
  cam->AddComponent<engine::Camera>()->orthographicSize = 8;
  Wall({0, -7.5f, 0}, {9, 0.5f}, 2);
  Wall({-4.4f, 0, 0}, {0.5f, 15}, 0);
  Wall({4.4f, 0, 0}, {0.5f, 15}, 1);
  Wall({-1.5f, -2, 0}, {3, 0.4f}, 3);
  for (int i = 0; i < 6; ++i) {
    auto* ball = engine::CreateGameObject("Ball");
    ball->transform()->SetPosition({engine::Random::Range(-3.0f, 3.0f), 2.0f + i * 1.2f, 0});
    auto* sr = ball->AddComponent<engine::SpriteRenderer>();
    sr->sprite = Assets::Get().ballSprites[i % 7];
    sr->sortingOrder = 1;
    auto* rb = ball->AddComponent<engine::Rigidbody2D>();
    rb->SetVelocity({engine::Random::Range(-2.0f, 2.0f), 0});
    auto* c = ball->AddComponent<engine::CircleCollider2D>();
    c->SetRadius(0.5f);
    c->SetBounciness(0.7f);
    ball->AddComponent<ContactCounter>();
  }
}

}  // namespace app
