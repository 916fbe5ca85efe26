// The UI's two places in the frame: the press/release dispatch in the input phase (after
// the keyboard and pointer state took this frame's events) and, in the advance phase, the
// animators followed by particles and trails.
//
// Each finger, the mouse and each key is tracked by what it pressed, so its release always
// reaches that button, wherever the pointer has gone since, and several holds can overlap.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace engine::detail {

void AdvanceAnimators(float scaledDt, float unscaledDt);           // engine/ui/UI.cpp
void AdvanceParticlesAndTrails(float scaledDt, float unscaledDt);  // engine/render/Render.cpp
bool BlockedByCanvasGroup(const GameObject* object);               // engine/ui/UI.cpp
void ClearAnimators();                                             // engine/ui/UI.cpp
void ClearParticlesAndTrails();                                    // engine/render/Render.cpp

namespace {

struct Holds {
  std::vector<std::pair<int, Ref<Button>>> pointerButtons;  // pointer id -> the button it pressed
  std::vector<std::pair<int, Ref<Slider>>> pointerSliders;  // pointer id -> the slider it drags
  std::vector<std::pair<KeyCode, std::vector<Ref<Button>>>> keyButtons;  // key -> buttons it holds
  Ref<Button> focus;  // weak: the d-pad's choice
};
Holds& H() {
  static Holds h;
  return h;
}

template <class T>
Ref<T> Take(std::vector<std::pair<int, Ref<T>>>& map, int id) {
  for (auto it = map.begin(); it != map.end(); ++it)
    if (it->first == id) {
      Ref<T> r = it->second;
      map.erase(it);
      return r;
    }
  return {};
}

bool Reachable(const Component* c) {
  return c->isActiveAndEnabled() && !BlockedByCanvasGroup(c->gameObject());
}

// Where a canvas widget sits in the drawing order: canvases by sortingOrder (then the one
// made later), and within one, depth first in sibling order: children over parents, later
// siblings over earlier ones.
struct DrawOrder {
  int sortingOrder = 0;
  uint64_t canvas = 0;
  std::vector<int> path;  // sibling indices from the canvas down to the widget

  bool Above(const DrawOrder& o) const {
    if (sortingOrder != o.sortingOrder) return sortingOrder > o.sortingOrder;
    if (canvas != o.canvas) return canvas > o.canvas;
    return path > o.path;  // a longer path with the same prefix is a descendant
  }
};

DrawOrder OrderOf(const GameObject* go) {
  DrawOrder d;
  const Transform* t = go->transform();
  const Transform* top = t;
  for (const Transform* a = t; a; a = a->parent()) {
    top = a;
    if (auto* c = a->gameObject()->GetComponent<Canvas>()) {
      d.sortingOrder = c->sortingOrder;
      break;
    }
  }
  d.canvas = top->gameObject()->instanceId();
  for (const Transform* a = t; a != top; a = a->parent()) d.path.push_back(a->GetSiblingIndex());
  std::reverse(d.path.begin(), d.path.end());
  return d;
}

void Drag(Slider* s, Vector2 canvasPoint) {
  auto* rect = s->GetComponent<UIRect>();
  if (!rect || rect->size.x <= 0) return;
  Vector3 local = s->transform()->InverseTransformPoint(Vector3(canvasPoint.x, canvasPoint.y));
  s->SetNormalizedValue((local.x + rect->size.x * 0.5f) / rect->size.x);
}

void ReleasePointer(int id, Vector2 position) {
  Holds& h = H();
  if (Ref<Button> b = Take(h.pointerButtons, id)) b->Release(b->HitTest(position));
  if (Ref<Slider> s = Take(h.pointerSliders, id)) Drag(s.get(), position);
}

void PressPointer(int id, Vector2 position) {
  Holds& h = H();
  // A finger that went down again without an up: its first press ends off the button.
  if (Ref<Button> b = Take(h.pointerButtons, id)) b->Release(false);
  Take(h.pointerSliders, id);

  // Canvas widgets over world-space buttons; the topmost canvas widget takes the press.
  Button* best = nullptr;
  Slider* bestSlider = nullptr;
  DrawOrder bestOrder;
  bool found = false;
  Button* bestWorld = nullptr;
  for (Button* b : FindAll<Button>()) {
    if (!b->HitTest(position)) continue;
    if (b->GetComponent<UIRect>()) {
      DrawOrder o = OrderOf(b->gameObject());
      if (!found || o.Above(bestOrder)) { best = b; bestSlider = nullptr; bestOrder = std::move(o); found = true; }
    } else if (!bestWorld) {
      bestWorld = b;
    } else {
      auto* ra = b->GetComponent<SpriteRenderer>();
      auto* rb = bestWorld->GetComponent<SpriteRenderer>();
      if (ra->sortingOrder > rb->sortingOrder ||
          (ra->sortingOrder == rb->sortingOrder && ra->instanceId() > rb->instanceId()))
        bestWorld = b;
    }
  }
  for (Slider* s : FindAll<Slider>()) {
    if (!s->interactable || !Reachable(s)) continue;
    auto* rect = s->GetComponent<UIRect>();
    if (!rect || !rect->Contains(position)) continue;
    DrawOrder o = OrderOf(s->gameObject());
    if (!found || o.Above(bestOrder)) { best = nullptr; bestSlider = s; bestOrder = std::move(o); found = true; }
  }
  if (bestSlider) {
    h.pointerSliders.emplace_back(id, Ref<Slider>(bestSlider));
    Drag(bestSlider, position);
    return;
  }
  Button* hit = found ? best : bestWorld;
  if (!hit) return;
  h.pointerButtons.emplace_back(id, Ref<Button>(hit));
  hit->Press(id);
}

// A canvas button that does something (a catch-all shade behind a panel does not).
bool Focusable(const Button* b) {
  return b->interactable && Reachable(b) && b->GetComponent<UIRect>() &&
         !(b->onClick.empty() && b->onPress.empty() && b->onRelease.empty());
}

int CanvasOrder(const Button* b) { return OrderOf(b->gameObject()).sortingOrder; }

// Moves the focus to the nearest focusable button in a direction, counting distance across
// the direction double so the move stays in its row or column. Without a focus the first
// press picks the top button (the leftmost of a row).
void MoveFocus(Vector2 dir) {
  Holds& h = H();
  Button* from = h.focus && Focusable(h.focus.get()) ? h.focus.get() : nullptr;
  // Only the topmost canvas with buttons is walked: a panel over a screen keeps the focus.
  std::vector<Button*> candidates;
  int top = 0;
  for (Button* b : FindAll<Button>()) {
    if (!Focusable(b)) continue;
    if (candidates.empty() || CanvasOrder(b) > top) top = CanvasOrder(b);
    candidates.push_back(b);
  }
  if (from && CanvasOrder(from) < top) from = nullptr;
  Button* best = nullptr;
  float bestCost = 0;
  for (Button* b : candidates) {
    if (b == from || CanvasOrder(b) != top) continue;
    const Vector2 at = b->transform()->position();
    float cost;
    if (from) {
      const Vector2 d = at - Vector2(from->transform()->position());
      const float along = d.x * dir.x + d.y * dir.y, across = std::fabs(d.x * dir.y - d.y * dir.x);
      if (along <= 1.0f || across > along) continue;  // not that way (outside a 45-degree cone)
      cost = along + 2 * across;
    } else {
      cost = -at.y * 4 + at.x;
    }
    if (!best || cost < bestCost) {
      best = b;
      bestCost = cost;
    }
  }
  if (best) h.focus = Ref<Button>(best);
}

bool NavigationKey(KeyCode key) {
  switch (key) {
    case KeyCode::PadUp: MoveFocus({0, 1}); return true;
    case KeyCode::PadDown: MoveFocus({0, -1}); return true;
    case KeyCode::PadLeft: MoveFocus({-1, 0}); return true;
    case KeyCode::PadRight: MoveFocus({1, 0}); return true;
    default: return false;
  }
}

void PressKey(KeyCode key) {
  Holds& h = H();
  if (NavigationKey(key)) return;
  auto it = std::find_if(h.keyButtons.begin(), h.keyButtons.end(), [&](auto& e) { return e.first == key; });
  if (it != h.keyButtons.end()) {
    std::erase_if(it->second, [](const Ref<Button>& r) { return !r; });
    if (!it->second.empty()) return;  // auto-repeat of a key already holding its buttons
    h.keyButtons.erase(it);
  }
  std::vector<Ref<Button>> pressed;
  if (key == KeyCode::PadA && h.focus && Focusable(h.focus.get())) {
    pressed.push_back(h.focus);  // A presses the focused button instead of what it is bound to
  } else {
    for (Button* b : FindAll<Button>()) {
      if (!b->interactable || !Reachable(b)) continue;
      const auto& bound = IsPadButton(key) ? b->padButtons : b->keys;
      if (std::find(bound.begin(), bound.end(), key) != bound.end()) pressed.emplace_back(b);
    }
  }
  if (pressed.empty()) return;
  h.keyButtons.emplace_back(key, pressed);
  for (auto& r : pressed)
    if (Button* b = r.get()) b->Press();
}

void ReleaseKey(KeyCode key) {
  Holds& h = H();
  auto it = std::find_if(h.keyButtons.begin(), h.keyButtons.end(), [&](auto& e) { return e.first == key; });
  if (it == h.keyButtons.end()) return;
  auto held = std::move(it->second);
  h.keyButtons.erase(it);
  // A key's release counts as a click unless the button went out of reach meanwhile.
  for (auto& r : held)
    if (Button* b = r.get()) b->Release(b->interactable && Reachable(b));
}

void ReleaseEverything() {
  Holds& h = H();
  auto pointers = std::move(h.pointerButtons);
  auto keys = std::move(h.keyButtons);
  h = Holds{};
  for (auto& [id, r] : pointers)
    if (Button* b = r.get()) b->Release(false);
  for (auto& [key, list] : keys)
    for (auto& r : list)
      if (Button* b = r.get()) b->Release(false);
}

void DispatchInput() {
  // Events are copied: a press may load a scene or queue more input.
  const std::vector<InputEvent> events = Input::frameEvents();
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEventType::PointerDown:
        H().focus = {};  // a pointer user needs no focus ring
        PressPointer(e.pointerId, e.position);
        break;
      case InputEventType::PointerMove:
        for (auto& [id, s] : H().pointerSliders)
          if (id == e.pointerId && s) Drag(s.get(), e.position);
        break;
      case InputEventType::PointerUp: ReleasePointer(e.pointerId, e.position); break;
      case InputEventType::KeyDown: PressKey(e.key); break;
      case InputEventType::KeyUp: ReleaseKey(e.key); break;
      case InputEventType::FocusLost: ReleaseEverything(); break;
      case InputEventType::FocusGained: break;
    }
  }
}

}  // namespace

}  // namespace engine::detail

namespace engine {

Button* Button::focused() {
  Button* b = detail::H().focus.get();
  return b && detail::Focusable(b) ? b : nullptr;
}

void Button::SetFocus(Button* button) { detail::H().focus = Ref<Button>(button); }

}  // namespace engine

namespace engine::detail {

void RegisterUiSystems(Engine& engine) {
  engine.AddSystem(Engine::Phase::Input, [](float) { DispatchInput(); });
  engine.AddSystem(Engine::Phase::Reset, [](float) { H() = Holds{}; });
}

void RegisterEffectSystems(Engine& engine) {
  engine.AddSystem(Engine::Phase::Advance, [](float scaledDt) {
    AdvanceAnimators(scaledDt, Time::unscaledDeltaTime);
    AdvanceParticlesAndTrails(scaledDt, Time::unscaledDeltaTime);
  });
  // Every object is gone by now; the registries should be empty already.
  engine.AddSystem(Engine::Phase::Reset, [](float) {
    ClearAnimators();
    ClearParticlesAndTrails();
  });
}

}  // namespace engine::detail
