#include "playfield/ColorButton.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/Letterbox.h"
#include "engine/core/Random.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "playfield/Arrange.h"
#include "playfield/Ball.h"
#include "playfield/Wall.h"
#include "state/Game.h"
#include "state/PlayerSettings.h"

namespace {
// Each counted press adds its code plus this to the ball's sum, so code 0 still counts.
constexpr int kCodeBias = 2;
}  // namespace

void ColorButton::code(int value) {
  Code = value;
  if (auto* sr = GetComponent<engine::SpriteRenderer>()) {
    if (value >= 0 && value < static_cast<int>(buttonSprites.size())) sr->sprite = buttonSprites[value];
  }
}

void ColorButton::Start() {
  ball = engine::FindFirst<Ball>();
  code(Code);
  // Only notes the counter; settings are applied from Update once it moves.
  settingsSeen_ = PlayerSettings::changes();
}

void ColorButton::Update() {
  if (settingsSeen_ != PlayerSettings::changes()) ApplySettings();
}

void ColorButton::LateUpdate() {
  const engine::CanvasArea& visible = engine::ScreenArea::visible();
  // A mouse or the keys reach a row anywhere; thumbs only the sides of a wide screen.
  const bool wide = side != 0 && visible.width() > visible.height() && !engine::Application::isDesktop();
  // In the row and staying there (every frame on a computer or an upright phone): nothing
  // to place, so no search of the camera's components either.
  if (!wide && !atSide_) return;
  engine::Transform* t = transform();
  const engine::Camera* camera = t->parent() ? t->parent()->gameObject()->GetComponent<engine::Camera>() : nullptr;
  if (!camera) return;
  auto* button = GetComponent<engine::Button>();
  if (wide != atSide_) {
    atSide_ = wide;
    const float grow = wide ? kSideScale : 1 / kSideScale;
    t->SetLocalScale(t->localScale() * grow);
    if (button) button->circleRadius *= grow;
    if (!wide) ApplySettings();  // back to its place in the row
  }
  if (!atSide_) return;
  // Canvas units in the camera's local metres, as the edge anchors count them.
  const float parentScale = t->parent()->lossyScale().y;
  const float metres = 2 * camera->orthographicSize / engine::Canvas::kHeight / (parentScale != 0 ? parentScale : 1.0f);
  const float radius = button ? button->circleRadius / (parentScale != 0 ? parentScale : 1.0f) : t->localScale().x / 2;
  const engine::CanvasArea& safe = engine::ScreenArea::safe();
  const int towards = PlayerSettings::Current().leftHanded ? -side : side;
  const float edge = ((towards < 0 ? safe.left : safe.right) - engine::Canvas::kWidth / 2) * metres;
  const float x = edge - towards * 1.4f * radius;
  const float y = (safe.bottom - engine::Canvas::kHeight / 2) * metres + (1.6f + 2.4f * sideRank) * radius;
  const engine::Vector3 at = t->localPosition();
  if (at.x != x || at.y != y) t->SetLocalPosition({x, y, at.z});
}

void ColorButton::ApplySettings() {
  settingsSeen_ = PlayerSettings::changes();
  const PlayerSettings& settings = PlayerSettings::Current();
  const engine::Vector3 at = transform()->localPosition();
  // Computed from rowX rather than the current x, so applying the settings repeatedly never flips
  // the button back.
  transform()->SetLocalPosition({settings.leftHanded ? -rowX : rowX, at.y, at.z});
  if (auto* button = GetComponent<engine::Button>(); button && keySeat >= 0 && keySeat < static_cast<int>(settings.colourKeys.size()))
    button->keys = {settings.colourKeys[keySeat]};
}

void ColorButton::ChangeBallSprite() {
  // Grows before the early return, because ReleaseOneButton always divides by the same factor; an
  // uncounted press would otherwise end up smaller.
  transform()->SetLocalScale(transform()->localScale() * kPressScale);
  if (!Game::started || isPressed) return;
  // Pressing 0 and then 2 makes the sum 2, then 6, so the ball shows 0, then 4.
  Ball::ballGeneralCode += Code + kCodeBias;
  if (!ball) ball = engine::FindFirst<Ball>();
  if (ball) ball->code(Ball::ballGeneralCode - kCodeBias);
  isPressed = true;
}

void ColorButton::ReleaseOneButton() { transform()->SetLocalScale(transform()->localScale() / kPressScale); }

namespace MyFunctions {

void Swap::ColorButtonCodes(std::vector<engine::Ref<ColorButton>>& array, int a, int b) {
  ColorButton* first = array[a].get();
  ColorButton* second = array[b].get();
  if (!first || !second) return;
  const int codeA = first->code();
  first->code(second->code());
  second->code(codeA);
}

void Swap::ListWalls(std::vector<engine::Ref<Wall>>& list, int a, int b) { std::swap(list[a], list[b]); }

// Codes 0 1 2 with draws 2, 2, 0 become 2 1 0, then 2 0 1, then 1 0 2. A position may draw itself
// and stay unchanged.
void Arrange::RandomColorButtons(std::vector<engine::Ref<ColorButton>>& array) {
  const int n = static_cast<int>(array.size());
  for (int i = 0; i < n; ++i) Swap::ColorButtonCodes(array, i, engine::Random::Range(0, n));
}

}  // namespace MyFunctions
