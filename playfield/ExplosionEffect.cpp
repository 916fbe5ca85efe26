/*
 * Spawns bursts from the target's own template and styles the copy to match it. Wall, Frame and
 * Ball choose template and colour, then go through Burst, which calls Spawn and adjusts only the
 * new copy. A target that is null or lacks the expected component produces nothing.
 */
#include "playfield/ExplosionEffect.h"

#include <algorithm>

#include "engine/render/Render.h"
#include "playfield/Ball.h"
#include "playfield/Wall.h"
#include "state/MyData.h"
#include "state/PlayerSettings.h"

namespace MyFunctions {

namespace {
// A frame breaks in grey, whatever the wall's colour.
constexpr engine::Color kFrameGrey{0.4f, 0.4f, 0.4f, 1.0f};
// Reduced motion: a quarter of the particles (at least 8) at half the speed.
constexpr int kCalmBurstShare = 4, kCalmBurstMin = 8;
constexpr float kCalmSpeed = 0.5f;

// The target must still exist here, as its scale and sprite are read after the spawn. A template
// without a particle system still spawns, just unstyled. Under reduced motion a count of 40 drops
// to 10, while 20 would give 5 and is held at 8.
void Burst(engine::GameObject* target, const engine::PrefabPtr& tmpl, engine::Color colour) {
  engine::GameObject* copy = ExplosionEffect::Spawn(target, tmpl);
  if (!copy) return;
  auto* particles = copy->GetComponent<engine::ParticleSystem>();
  if (!particles) return;
  colour.a = 1.0f;
  particles->main.startColor = colour;
  if (PlayerSettings::Current().reducedMotion) {
    // A calm burst: a few slow particles, still plainly a burst where the wall was.
    particles->emission.burstCount = std::max(kCalmBurstMin, particles->emission.burstCount / kCalmBurstShare);
    // Both ends are scaled alike, so the speeds keep their relative spread.
    particles->main.startSpeedMin *= kCalmSpeed;
    particles->main.startSpeedMax *= kCalmSpeed;
  }
  particles->shape.scale = target->transform()->localScale();
  if (auto* sr = target->GetComponent<engine::SpriteRenderer>()) particles->shape.sprite = sr->sprite;
}

// Codes outside the colour table, negative ones included, burst in white instead of reading past
// its end.
engine::Color ColourOf(int code) {
  if (code < 0 || code >= MyData::noOfColors) return engine::Color::white();
  return MyData::colors()[code];
}
}  // namespace

engine::GameObject* ExplosionEffect::Spawn(engine::GameObject* target, const engine::PrefabPtr& tmpl) {
  if (!target || !tmpl) return nullptr;
  return engine::Instantiate(tmpl, target->transform()->position(), target->transform()->rotation());
}

// The leading :: is needed: inside this class, plain Wall names this function and hides the
// component type.
void ExplosionEffect::Wall(engine::GameObject* target) {
  auto* wall = target ? target->GetComponent<::Wall>() : nullptr;
  if (wall) Burst(target, wall->explosionTemplate, ColourOf(wall->code()));
}

// Uses the wall's template as well; only the tint differs from a wall burst.
void ExplosionEffect::Frame(engine::GameObject* target) {
  auto* wall = target ? target->GetComponent<::Wall>() : nullptr;
  if (wall) Burst(target, wall->explosionTemplate, kFrameGrey);
}

void ExplosionEffect::Ball(engine::GameObject* target) {
  auto* ball = target ? target->GetComponent<::Ball>() : nullptr;
  if (ball) Burst(target, ball->explosionTemplate, ColourOf(ball->code()));
}

}  // namespace MyFunctions
