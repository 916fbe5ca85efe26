#include "playfield/ExplosionEffect.h"

#include "engine/render/Render.h"
#include "playfield/Ball.h"
#include "playfield/Wall.h"
#include "state/MyData.h"

namespace MyFunctions {

namespace {
// A frame breaks in grey, whatever the wall's colour.
constexpr engine::Color kFrameGrey{0.4f, 0.4f, 0.4f, 1.0f};

void Burst(engine::GameObject* target, const engine::PrefabPtr& tmpl, engine::Color colour) {
  engine::GameObject* copy = ExplosionEffect::Spawn(target, tmpl);
  if (!copy) return;
  auto* particles = copy->GetComponent<engine::ParticleSystem>();
  if (!particles) return;
  colour.a = 1.0f;
  particles->main.startColor = colour;
  particles->shape.scale = target->transform()->localScale();
  if (auto* sr = target->GetComponent<engine::SpriteRenderer>()) particles->shape.sprite = sr->sprite;
}

engine::Color ColourOf(int code) {
  if (code < 0 || code >= MyData::noOfColors) return engine::Color::white();
  return MyData::colors()[code];
}
}  // namespace

engine::GameObject* ExplosionEffect::Spawn(engine::GameObject* target, const engine::PrefabPtr& tmpl) {
  if (!target || !tmpl) return nullptr;
  return engine::Instantiate(tmpl, target->transform()->position(), target->transform()->rotation());
}

void ExplosionEffect::Wall(engine::GameObject* target) {
  auto* wall = target ? target->GetComponent<::Wall>() : nullptr;
  if (wall) Burst(target, wall->explosionTemplate, ColourOf(wall->code()));
}

void ExplosionEffect::Frame(engine::GameObject* target) {
  auto* wall = target ? target->GetComponent<::Wall>() : nullptr;
  if (wall) Burst(target, wall->explosionTemplate, kFrameGrey);
}

void ExplosionEffect::Ball(engine::GameObject* target) {
  auto* ball = target ? target->GetComponent<::Ball>() : nullptr;
  if (ball) Burst(target, ball->explosionTemplate, ColourOf(ball->code()));
}

}  // namespace MyFunctions
