// The UI's two places in the frame: the press/release dispatch in the input phase (after
// the keyboard and pointer state took this frame's events) and, in the advance phase, the
// animators followed by particles and trails.
//
// Each finger, the mouse and each key is tracked by what it pressed, so its release always
// reaches that button, wherever the pointer has gone since, and several holds can overlap.
#include <algorithm>
#include <cmath>
#include <optional>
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
  Ref<Button> focus;  // weak: the arrow keys' and the d-pad's choice
  // The keyboard or a pad is in use (a key showed the focus, and no pointer went down since):
  // the focus keeps in view from layer to layer and scene to scene.
  bool focusShown = false;
  // Weak: where the focus was when a layer opened over it, the latest last, to go back to
  // when that layer closes.
  std::vector<Ref<Button>> focusBeneath;
  bool keysCaptured = false;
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

// What takes a pointer on the canvases: a button or a slider that can be used, and every
// image that shows and is a raycast target (a card, a panel, a dialog's shade), so what
// such a picture covers is out of the pointer's reach.
bool BlocksPointers(const UIImage* image) {
  return image->raycastTarget && image->color.a > 0 && Reachable(image) && image->GetComponent<UIRect>();
}

// The canvas object the pointer lands on: the topmost target under it, or null.
GameObject* CanvasTargetAt(Vector2 position) {
  GameObject* top = nullptr;
  DrawOrder topOrder;
  auto consider = [&](GameObject* go) {
    DrawOrder o = OrderOf(go);
    if (!top || o.Above(topOrder)) top = go, topOrder = std::move(o);
  };
  for (Button* b : FindAll<Button>())
    if (b->GetComponent<UIRect>() && b->HitTest(position)) consider(b->gameObject());
  for (Slider* s : FindAll<Slider>()) {
    if (!s->interactable || !Reachable(s)) continue;
    if (auto* rect = s->GetComponent<UIRect>(); rect && rect->Contains(position)) consider(s->gameObject());
  }
  for (UIImage* image : FindAll<UIImage>())
    if (BlocksPointers(image) && image->GetComponent<UIRect>()->Contains(position)) consider(image->gameObject());
  return top;
}

// The topmost world-space button under the pointer (by its sprite's sorting order, then the
// one made later), or null.
Button* WorldButtonAt(Vector2 position) {
  Button* best = nullptr;
  for (Button* b : FindAll<Button>()) {
    if (b->GetComponent<UIRect>() || !b->HitTest(position)) continue;
    if (!best) {
      best = b;
      continue;
    }
    auto* ra = b->GetComponent<SpriteRenderer>();
    auto* rb = best->GetComponent<SpriteRenderer>();
    if (ra->sortingOrder > rb->sortingOrder || (ra->sortingOrder == rb->sortingOrder && ra->instanceId() > rb->instanceId()))
      best = b;
  }
  return best;
}

void PressPointer(int id, Vector2 position) {
  Holds& h = H();
  // A finger that went down again without an up: its first press ends off the button.
  if (Ref<Button> b = Take(h.pointerButtons, id)) b->Release(false);
  Take(h.pointerSliders, id);

  Button* hit = nullptr;
  if (GameObject* target = CanvasTargetAt(position)) {
    // The press goes to the control the target belongs to: itself or the nearest above it
    // (a button's label or icon presses the button). A picture of no control, such as a
    // card or a shade, takes the press and nothing happens: what it covers is not pressed.
    for (Transform* t = target->transform(); t && !hit; t = t->parent()) {
      GameObject* go = t->gameObject();
      if (auto* s = go->GetComponent<Slider>(); s && s->interactable && Reachable(s)) {
        h.pointerSliders.emplace_back(id, Ref<Slider>(s));
        Drag(s, position);
        return;
      }
      if (auto* b = go->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
        if (!b->interactable || !Reachable(b)) return;
        hit = b;
      }
    }
    if (!hit) return;
  } else {
    hit = WorldButtonAt(position);  // canvases lie over the world
  }
  if (!hit) return;
  h.pointerButtons.emplace_back(id, Ref<Button>(hit));
  hit->Press(id);
}

// ---- The focus

bool InReach(const Button* b) { return b->interactable && Reachable(b) && b->GetComponent<UIRect>(); }

// Whether a widget lies over the whole canvas: a modal layer's shade, or a tap-anywhere
// control. (A shade parked off the screen, waiting to slide in, covers nothing yet.)
bool CoversCanvas(const Component* c) {
  const auto* rect = c->GetComponent<UIRect>();
  if (!rect) return false;
  constexpr float kSlack = 1.0f;  // canvas units
  const Vector3 s = c->transform()->lossyScale();
  const float hw = rect->size.x * std::fabs(s.x) / 2, hh = rect->size.y * std::fabs(s.y) / 2;
  const Vector2 p = c->transform()->position();
  return p.x - hw <= kSlack && p.x + hw >= Canvas::kWidth - kSlack && p.y - hh <= kSlack &&
         p.y + hh >= Canvas::kHeight - kSlack;
}

bool DoesSomething(const Button* b) { return !(b->onClick.empty() && b->onPress.empty() && b->onRelease.empty()); }

// The buttons the focus may visit: the canvas buttons in reach that do something, are not
// full-screen, lie over the topmost full-screen button or shade (nothing beneath a modal
// layer is reached) and sit on the topmost canvas that has any (a panel over a screen keeps the focus).
std::vector<Button*> FocusCandidates() {
  std::vector<Button*> all;
  const GameObject* catcher = nullptr;
  DrawOrder catcherOrder;
  auto catches = [&](const Component* c) {
    DrawOrder o = OrderOf(c->gameObject());
    if (!catcher || o.Above(catcherOrder)) catcher = c->gameObject(), catcherOrder = std::move(o);
  };
  for (Button* b : FindAll<Button>()) {
    if (!InReach(b)) continue;
    if (CoversCanvas(b)) catches(b);
    else if (DoesSomething(b)) all.push_back(b);
  }
  // A shade takes the pointer from what it covers (see PressPointer), and the focus too.
  for (UIImage* image : FindAll<UIImage>())
    if (BlocksPointers(image) && CoversCanvas(image)) catches(image);
  if (catcher) std::erase_if(all, [&](const Button* b) { return !OrderOf(b->gameObject()).Above(catcherOrder); });
  auto canvasOrder = [](const Button* b) { return OrderOf(b->gameObject()).sortingOrder; };
  if (all.empty()) return all;
  int top = canvasOrder(all.front());
  for (const Button* b : all) top = std::max(top, canvasOrder(b));
  std::erase_if(all, [&](const Button* b) { return canvasOrder(b) != top; });
  return all;
}

bool Contains(const std::vector<Button*>& list, const Button* b) {
  return std::find(list.begin(), list.end(), b) != list.end();
}

// The focused button, if it can still be visited.
Button* CurrentFocus(const std::vector<Button*>& candidates) {
  Button* b = H().focus.get();
  return b && Contains(candidates, b) ? b : nullptr;
}

// The scene's first focus, else the top left button: the highest row, the leftmost in it.
Button* FirstFocus(const std::vector<Button*>& candidates) {
  if (candidates.empty()) return nullptr;
  if (auto* nav = FindFirst<FocusNavigation>())
    if (Button* first = nav->firstFocus.get(); first && Contains(candidates, first)) return first;
  Button* first = candidates.front();
  for (Button* b : candidates) {
    const Vector2 c = ShownPosition(b->transform()), f = ShownPosition(first->transform());
    if (c.y > f.y + 1.0f || (std::fabs(c.y - f.y) <= 1.0f && c.x < f.x)) first = b;
  }
  return first;
}

// A step sideways counts this much more than a step along the direction moved in, so the
// focus keeps to its row or column.
constexpr float kSidewaysWeight = 2.5f;

void MoveFocus(int dx, int dy) {
  H().focusShown = true;
  const std::vector<Button*> candidates = FocusCandidates();
  Button* from = CurrentFocus(candidates);
  if (!from || (dx == 0 && dy == 0)) {
    if (!from) from = FirstFocus(candidates);
    H().focus = Ref<Button>(from);
    return;
  }
  const Vector2 origin = ShownPosition(from->transform());
  Button* best = nullptr;
  float bestScore = 0;
  for (Button* b : candidates) {
    if (b == from) continue;
    const Vector2 d = ShownPosition(b->transform()) - origin;
    const float along = d.x * dx + d.y * dy;
    if (along <= 1.0f) continue;
    const float score = along + kSidewaysWeight * (std::fabs(d.x * dy) + std::fabs(d.y * dx));
    if (!best || score < bestScore) best = b, bestScore = score;
  }
  if (best) H().focus = Ref<Button>(best);  // at the edge the focus stays where it is
}

struct Direction {
  int dx, dy;
};
std::optional<Direction> NavigationDirection(KeyCode key) {
  switch (key) {
    case KeyCode::Up: case KeyCode::PadUp: return Direction{0, 1};
    case KeyCode::Down: case KeyCode::PadDown: return Direction{0, -1};
    case KeyCode::Left: case KeyCode::PadLeft: return Direction{-1, 0};
    case KeyCode::Right: case KeyCode::PadRight: return Direction{1, 0};
    default: return std::nullopt;
  }
}

bool AcceptKey(KeyCode key) { return key == KeyCode::Return || key == KeyCode::Space || key == KeyCode::PadA; }

// While the keyboard is in use, a focus that went out of reach moves on: to where it was
// before the layer now on top of it opened (the layer over it closed), else to the first
// focus of what is in reach now (a layer opened over it, or a new scene). With nothing in
// reach (play under way) it waits where it was.
constexpr size_t kMaxFocusBeneath = 8;  // layers over layers; older ones are forgotten
void KeepFocusInView() {
  Holds& h = H();
  if (!h.focusShown) return;
  const std::vector<Button*> candidates = FocusCandidates();
  if (candidates.empty() || CurrentFocus(candidates)) return;
  auto& beneath = h.focusBeneath;
  for (size_t i = beneath.size(); i-- > 0;)
    if (Button* b = beneath[i].get(); b && Contains(candidates, b)) {
      beneath.erase(beneath.begin() + static_cast<std::ptrdiff_t>(i), beneath.end());
      h.focus = Ref<Button>(b);
      return;
    }
  if (h.focus) {
    beneath.push_back(h.focus);
    if (beneath.size() > kMaxFocusBeneath) beneath.erase(beneath.begin());
  }
  h.focus = Ref<Button>(FirstFocus(candidates));
}

// ---- Keys

void PressKey(KeyCode key) {
  Holds& h = H();
  if (h.keysCaptured && !IsPadButton(key)) return;
  auto it = std::find_if(h.keyButtons.begin(), h.keyButtons.end(), [&](auto& e) { return e.first == key; });
  if (it != h.keyButtons.end()) {
    std::erase_if(it->second, [](const Ref<Button>& r) { return !r; });
    if (!it->second.empty()) return;  // auto-repeat of a key already holding its buttons
    h.keyButtons.erase(it);
  }
  std::vector<Ref<Button>> pressed;
  Button* focus = AcceptKey(key) ? CurrentFocus(FocusCandidates()) : nullptr;
  if (focus) {
    pressed.emplace_back(focus);  // the focused button instead of what the key is bound to
  } else {
    for (Button* b : FindAll<Button>()) {
      if (!b->interactable || !Reachable(b)) continue;
      const auto& bound = IsPadButton(key) ? b->padButtons : b->keys;
      if (std::find(bound.begin(), bound.end(), key) != bound.end()) pressed.emplace_back(b);
    }
  }
  if (pressed.empty()) {
    // A key bound to nothing moves the focus, or an accept key shows where it is.
    if (auto d = NavigationDirection(key)) MoveFocus(d->dx, d->dy);
    else if (AcceptKey(key)) MoveFocus(0, 0);
    return;
  }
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
  const bool captured = h.keysCaptured;  // a key binding in progress outlasts the lost focus
  h = Holds{};
  h.keysCaptured = captured;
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
        // A pointer user needs no focus ring.
        H().focus = {};
        H().focusShown = false;
        H().focusBeneath.clear();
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
  if (!detail::H().focus) return nullptr;  // the common case, each frame the renderer asks
  return detail::CurrentFocus(detail::FocusCandidates());
}

void Button::SetFocus(Button* button) {
  detail::H().focus = Ref<Button>(button);
  detail::H().focusShown = button != nullptr;
}

void Button::MoveFocus(int dx, int dy) { detail::MoveFocus(dx, dy); }

void Button::CaptureKeys(bool on) { detail::H().keysCaptured = on; }

}  // namespace engine

namespace engine::detail {

void RegisterUiSystems(Engine& engine) {
  engine.AddSystem(Engine::Phase::Input, [](float) { DispatchInput(); });
  // After the frame's updates, so the frame shows the focus where it is now.
  engine.AddSystem(Engine::Phase::Advance, [](float) { KeepFocusInView(); });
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
