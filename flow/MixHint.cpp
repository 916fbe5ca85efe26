#include "flow/MixHint.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "playfield/Wall.h"
#include "engine/ui/Translate.h"
#include "state/Game.h"

namespace {
constexpr int kOrange = 3, kPurple = 4, kGreen = 5;
constexpr int kRed = 0, kYellow = 1, kBlue = 2;

engine::SpritePtr At(const std::vector<engine::SpritePtr>& sprites, int code) {
  return code >= 0 && code < static_cast<int>(sprites.size()) ? sprites[code] : nullptr;
}

// Tests the wall's position alone, edges included, so a wall whose rim shows while its centre is
// outside does not count yet.
bool InView(engine::Camera* camera, engine::Transform* t) {
  const engine::Vector3 p = t->position();
  const engine::Vector2 c = camera->WorldToCanvas({p.x, p.y});
  return c.x >= 0 && c.x <= engine::Canvas::kWidth && c.y >= 0 && c.y <= engine::Canvas::kHeight;
}
}  // namespace

std::pair<int, int> MixHint::PartsOf(int code) {
  switch (code) {
    case kOrange: return {kRed, kYellow};
    case kPurple: return {kRed, kBlue};
    case kGreen: return {kYellow, kBlue};
    default: return {-1, -1};
  }
}

std::string MixHint::ColourName(int code) {
  // TRANSLATORS: the colours, as the hints and the reasons of a loss name them in a
  // sentence; about 10 characters.
  static const char* const names[] = {N_("red"),    N_("yellow"), N_("blue"),
                                      N_("orange"), N_("purple"), N_("green"), N_("white")};
  return code >= 0 && code < 7 ? engine::tr(names[code]) : "";
}

void MixHint::Show(int code) {
  const auto [a, b] = PartsOf(code);
  if (a < 0 || !card) return;
  taught_.push_back(code);
  shown_ = code;
  left_ = showSeconds;
  if (first) first->sprite = At(buttonSprites, a);
  if (second) second->sprite = At(buttonSprites, b);
  if (result) result->sprite = At(wallSprites, code);
  // TRANSLATORS: the mixing hint in play, its title: a mixed colour, then the two it is
  // mixed from ("Orange = red + yellow"); about 36 characters.
  static const char* const kMixed[] = {N_("Orange = %s + %s"), N_("Purple = %s + %s"), N_("Green = %s + %s")};
  if (title) title->text = engine::Format(engine::tr(kMixed[code - kOrange]), {ColourName(a), ColourName(b)});
  if (howTo) howTo->text = howToText ? howToText(a, b) : "";
  card->SetActive(true);
}

void MixHint::LateUpdate() {
  if (shown_ >= 0) {
    left_ -= engine::Time::deltaTime;
    if (left_ > 0 && Game::started) return;
    shown_ = -1;
    if (card) card->SetActive(false);
  }
  if (!Game::started) return;
  // Every wall, not only the level's list: the fall mode's generated rows count too. They
  // change only with the scenes, and most frames have no wall of an untaught mix to place.
  const engine::Engine& e = engine::Engine::Get();
  if (wallsSeen_ != e.FoundVersion<Wall>()) {
    walls_ = e.FindAll<Wall>();
    wallsSeen_ = e.FoundVersion<Wall>();
  }
  if (untaughtWalls_ != wallsSeen_ || untaughtCodes_ != Wall::codeChanges() || untaughtTaught_ != taught_.size()) {
    untaught_.clear();
    for (Wall* w : walls_) {
      const int code = w->code();
      if (PartsOf(code).first >= 0 && !std::count(taught_.begin(), taught_.end(), code)) untaught_.push_back(w);
    }
    untaughtWalls_ = wallsSeen_;
    untaughtCodes_ = Wall::codeChanges();
    untaughtTaught_ = taught_.size();
  }
  engine::Camera* camera = nullptr;
  for (Wall* w : untaught_) {
    if (!camera && !(camera = engine::Camera::main())) return;
    if (!InView(camera, w->transform())) continue;
    Show(w->code());  // changes the scenes (the card), so walls_ is not read again this frame
    return;
  }
}
