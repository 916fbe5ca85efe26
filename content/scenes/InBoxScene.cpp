#include "content/scenes/InBoxScene.h"

#include <cmath>
#include <map>
#include <utility>

#include "content/art/Palette.h"
#include "content/art/Raster.h"
#include "content/scenes/PlayScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "modes/InBoxBall.h"
#include "playfield/Ball.h"
#include "playfield/Level.h"
#include "playfield/Wall.h"
#include "state/Game.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace art = content::art;

// Drawing order: over the backdrop (-100), under the walls (2) and their frames (3).
constexpr int kBoxOrder = -50, kMarkOrder = 1;

// The box sprite is large and plain, so a coarse density serves (pixels per metre).
constexpr float kBoxPixelsPerUnit = 48.0f;
// The rim stands outside the outer frame's line, where the ball turns back (metres).
constexpr float kRimWidth = 0.22f;
constexpr art::Color kFloor = art::Color::FromBytes(12, 10, 30, 120);
constexpr art::Color kRim = art::Color::FromBytes(190, 200, 228);

// The mark: an outline this far around the wall's art (metres), of this half width.
constexpr float kMarkMargin = 0.13f, kMarkHalfStroke = 0.035f;
constexpr float kMarkPixelsPerUnit = 160.0f;

int Px(float metres, float ppu) { return std::max(1, static_cast<int>(std::lround(metres * ppu))); }

// The floor of the box and its rim, drawn to the outer frame's size.
art::Canvas PaintBox(Vector2 size) {
  const float hw = size.x / 2 + kRimWidth, hh = size.y / 2 + kRimWidth;
  art::Canvas c(Px(2 * hw, kBoxPixelsPerUnit), Px(2 * hh, kBoxPixelsPerUnit), kBoxPixelsPerUnit);
  const art::RoundRect outer{{0, 0}, hw, hh, kRimWidth * 1.5f};
  const art::RoundRect inner{{0, 0}, size.x / 2, size.y / 2, kRimWidth * 0.5f};
  c.Fill(inner, kFloor);
  // A soft shadow inside the rim, so the floor reads as lying below it.
  c.Fill(art::Stroke(inner, kRimWidth * 0.6f), art::Color(0, 0, 0, 1), 0.35f, art::Blend::atop, kRimWidth);
  const auto ring = art::Cut(outer, inner);
  c.Fill(ring, art::Linear{{0, hh}, kRim, {0, -hh}, art::Shade(kRim, 0.7f)});
  c.Fill(art::Stroke(inner, 0.02f), art::kInk, 0.6f);
  c.Fill(art::Stroke(art::Grow(outer, -0.02f), 0.02f), art::kInk, 0.5f);
  return c;
}
engine::SpritePtr BoxSprite(Vector2 size) {
  return art::Painted("in-box floor", [size] { return PaintBox(size); }, true);
}

// The outline around a wall of the given art size (before the wall's scale).
art::Canvas PaintMark(Vector2 wall) {
  const float hw = wall.x / 2 + kMarkMargin, hh = wall.y / 2 + kMarkMargin;
  const float pad = 3 * kMarkHalfStroke;
  art::Canvas c(Px(2 * (hw + pad), kMarkPixelsPerUnit), Px(2 * (hh + pad), kMarkPixelsPerUnit), kMarkPixelsPerUnit);
  const art::RoundRect outline{{0, 0}, hw, hh, std::min(hh, 0.12f)};
  c.Fill(art::Stroke(outline, kMarkHalfStroke * 2.5f), art::kPaper, 0.35f, art::Blend::over, kMarkHalfStroke * 2);
  c.Fill(art::Stroke(outline, kMarkHalfStroke), art::kPaper);
  return c;
}
// The same, kept by size.
engine::SpritePtr MarkSprite(Vector2 wall) {
  static std::map<std::pair<int, int>, engine::SpritePtr> cache;
  const auto key = std::make_pair(static_cast<int>(std::lround(wall.x * 1000)), static_cast<int>(std::lround(wall.y * 1000)));
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  return cache[key] = art::Painted("in-box target mark", [wall] { return PaintMark(wall); });
}

Wall* Entry(Level* level, int index) {
  if (!level || index < 0 || index >= static_cast<int>(level->walls.size())) return nullptr;
  Wall* w = level->walls[index].get();
  return w && w->isActiveAndEnabled() ? w : nullptr;
}

// The first wall on the ball's path, when it flies away from its target.
Wall* WallAhead(const Level* level) {
  if (!level || !level->ball) return nullptr;
  auto* body = level->ball->GetComponent<engine::Rigidbody2D>();
  if (!body || body->velocity().magnitude() <= 0) return nullptr;
  const engine::RaycastHit2D hit =
      engine::Physics2D::Raycast(Vector2(level->ball->transform()->position()), body->velocity().normalized());
  engine::Transform* t = hit ? hit.transform() : nullptr;
  return t ? t->gameObject()->GetComponent<Wall>() : nullptr;
}

}  // namespace

void InBoxTargetMark::Start() {
  level = engine::FindFirst<Level>();
  GetComponent<engine::SpriteRenderer>()->sprite = MarkSprite(kWallSize);
}

void InBoxTargetMark::LateUpdate() {
  auto* sr = GetComponent<engine::SpriteRenderer>();
  if (!sr) return;
  Wall* target = nullptr;
  if (Game::started && level && level->ball) {
    target = InBoxBall::isOppositeDirection ? WallAhead(level.get()) : Entry(level.get(), level->wallSelect);
  }
  marked = target;
  sr->SetEnabled(target != nullptr);
  if (!target) return;
  engine::Transform* wall = target->transform();
  transform()->SetPosition(wall->position());
  transform()->SetRotation(wall->rotation());
  transform()->SetLocalScale(wall->lossyScale());
  const float phase = 0.5f + 0.5f * std::sin(engine::Time::unscaledTime * kPulseRate * 2 * art::kPi);
  sr->color.a = kMinAlpha + (kMaxAlpha - kMinAlpha) * phase;
}

void BuildInBoxField(const LevelData& d) {
  if (d.hasOuterFrame) {
    GameObject* box = engine::CreateGameObject("Box");
    box->transform()->SetPosition(Vector3((d.outerMin + d.outerMax) * 0.5f));
    auto* sr = box->AddComponent<engine::SpriteRenderer>();
    sr->sprite = BoxSprite(d.outerMax - d.outerMin);
    sr->sortingOrder = kBoxOrder;
  }
  GameObject* mark = engine::CreateGameObject("Target mark");
  auto* sr = mark->AddComponent<engine::SpriteRenderer>();
  sr->sortingOrder = kMarkOrder;
  sr->SetEnabled(false);
  mark->AddComponent<InBoxTargetMark>();
}

}  // namespace content
