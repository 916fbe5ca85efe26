/*
 * Walks a menu's buttons with the keyboard by their places on screen and marks the focused one
 * with a ring. The buttons that may take the focus are gathered anew for each move or press, so
 * hidden, disabled or covered ones drop out without any bookkeeping. Update handles pointers,
 * arrows, the release of a held key and new presses in that order, and places the ring last so
 * that it shows the frame's final state.
 */
#include "menus/MenuNavigation.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/app/Input.h"
#include "engine/core/Engine.h"

namespace {

using engine::Button;
using engine::Vector2;

// A step sideways counts this much more than a step along the direction moved in, so the
// focus keeps to its row or column.
constexpr float kSidewaysWeight = 2.5f;

Vector2 Centre(const Button* b) {
  const engine::Vector3 p = b->transform()->position();
  return {p.x, p.y};
}

Vector2 Size(const Button* b) {
  const auto* rect = b->GetComponent<engine::UIRect>();
  const engine::Vector3 s = b->transform()->lossyScale();
  // The scale is taken without its sign, as a mirrored button is no smaller. Without a UIRect the
  // size is zero.
  return rect ? Vector2{rect->size.x * std::fabs(s.x), rect->size.y * std::fabs(s.y)} : Vector2{};
}

// A group on any parent counts, so the walk goes up to the root; a fully transparent group blocks
// as well.
bool BlockedByGroup(const engine::GameObject* go) {
  for (const engine::Transform* t = go->transform(); t; t = t->parent())
    for (auto* g : t->gameObject()->GetComponents<engine::CanvasGroup>())
      if (g->enabled() && (!g->blocksRaycasts || g->alpha <= 0.0f)) return true;
  return false;
}

bool Reachable(const Button* b) {
  return b->isActiveAndEnabled() && b->interactable && b->GetComponent<engine::UIRect>() &&
         !BlockedByGroup(b->gameObject());
}

bool IsCatcher(const Button* b) {
  const Vector2 s = Size(b);
  return s.x >= engine::Canvas::kWidth && s.y >= engine::Canvas::kHeight;
}

// The buttons the focus may visit: inside the last open modal layer when there is one,
// else every reachable button that is not a full-screen catcher.
std::vector<Button*> Candidates() {
  std::vector<Button*> all;
  const Button* modal = nullptr;
  for (Button* b : engine::FindAll<Button>()) {
    if (!Reachable(b)) continue;
    // A catcher marks the modal layer but never takes the focus itself. With several, the last one
    // found wins.
    if (IsCatcher(b)) modal = b;
    else all.push_back(b);
  }
  if (!modal) return all;
  // A layer without buttons gives an empty list: the focus then stays put and does not slip to the
  // menu behind.
  std::vector<Button*> inside;
  for (Button* b : all)
    if (b->transform()->IsChildOf(modal->transform())) inside.push_back(b);
  return inside;
}

bool Contains(const std::vector<Button*>& list, const Button* b) {
  for (const Button* c : list)
    if (c == b) return true;
  return false;
}

}  // namespace

void MenuNavigation::Focus(Button* button) {
  focused_ = button;
  // Focus(nullptr) clears the focus and hides the ring.
  shown_ = button != nullptr;
  PlaceRing();
}

void MenuNavigation::Move(int dx, int dy) {
  const std::vector<Button*> candidates = Candidates();
  if (candidates.empty()) return;
  Button* from = focused_.get();
  // Without a usable focus a move only picks the starting button, whatever its direction.
  if (!from || !Contains(candidates, from)) {
    Button* first = firstFocus.get();
    if (!first || !Contains(candidates, first)) {
      // Top left: the highest row first, then the leftmost in it.
      first = candidates.front();
      for (Button* b : candidates) {
        const Vector2 c = Centre(b), f = Centre(first);
        // Centres within 1 unit in height count as one row, so tiny offsets do not upset the
        // left-to-right choice.
        if (c.y > f.y + 1.0f || (std::fabs(c.y - f.y) <= 1.0f && c.x < f.x)) first = b;
      }
    }
    Focus(first);
    return;
  }
  const Vector2 origin = Centre(from);
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : candidates) {
    if (b == from) continue;
    const Vector2 d = Centre(b) - origin;
    const float along = d.x * dx + d.y * dy;
    // Skips what lies behind or level with the start. For Move(0, 0) that is every button, so the
    // focus stays and only the ring appears.
    if (along <= 1.0f) continue;
    const float sideways = std::fabs(d.x * dy) + std::fabs(d.y * dx);
    // Moving right, a button 100 along and 0 aside scores 100, while one 60 along and 40 aside
    // scores 60 + 2.5 * 40 = 160, so the one in the row wins.
    const float score = along + kSidewaysWeight * sideways;
    if (score < bestScore) best = b, bestScore = score;
  }
  if (best) Focus(best);
  else Focus(from);  // at the edge: stay, but show where the focus is
}

void MenuNavigation::PlaceRing() {
  engine::GameObject* r = ring.get();
  if (!r) return;
  Button* b = focused_.get();
  const bool show = shown_ && b && Reachable(b);
  if (r->activeSelf() != show) r->SetActive(show);
  if (!show) return;
  r->transform()->SetPosition(b->transform()->position());
  if (auto* rect = r->GetComponent<engine::UIRect>()) {
    const Vector2 s = Size(b);
    // The margin is added on both sides: a 200 by 60 button with a margin of 8 gets a 216 by 76
    // ring.
    rect->size = {s.x + 2 * ringMargin, s.y + 2 * ringMargin};
  }
}

void MenuNavigation::Update() {
  using engine::Input;
  using engine::KeyCode;
  for (const auto& p : Input::pointers())
    if (p.began) shown_ = false;

  if (Input::GetKeyDown(KeyCode::Left)) Move(-1, 0);
  if (Input::GetKeyDown(KeyCode::Right)) Move(1, 0);
  if (Input::GetKeyDown(KeyCode::Up)) Move(0, 1);
  if (Input::GetKeyDown(KeyCode::Down)) Move(0, -1);

  // The button is let go when the very key that pressed it comes up. The held state is cleared
  // before Release, so whatever that sets off finds no key held. Release is told whether the
  // button can still be reached, as a panel may have covered it meanwhile.
  if (held_ && heldKey_ != KeyCode::None && !Input::GetKey(heldKey_)) {
    Button* b = held_.get();
    held_ = nullptr;
    heldKey_ = KeyCode::None;
    b->Release(Reachable(b));
  }
  for (KeyCode key : {KeyCode::Return, KeyCode::Space}) {
    // One press at a time: a second key does nothing while the first holds a button.
    if (!Input::GetKeyDown(key) || held_) continue;
    Button* b = focused_.get();
    if (!b || !shown_ || !Contains(Candidates(), b)) {
      Move(0, 0);  // the first press of Enter only shows where the focus is
      continue;
    }
    held_ = b;
    heldKey_ = key;
    b->Press();
  }
  PlaceRing();
}
