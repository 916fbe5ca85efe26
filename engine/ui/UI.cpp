/*
 * Places canvas widgets on the screen and hit-tests them, and drives sliders, buttons, the
 * countdown before play resumes and keyframe animation. Widgets live in design canvas coordinates;
 * ShownPosition and Shown turn these into what the screen shows, and hit tests use the same
 * mapping so that touches match the picture. Animators enter a shared list in Awake, and
 * AdvanceAnimators steps the enabled ones: pick a transition, move the clock, write the tracks,
 * then run events. Callbacks run after the new state is stored, from copies, because they may
 * change the object that calls them.
 */
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"

namespace engine {

namespace {

// Times within this of each other count as reached, so sixty frames of 1/60 s reach an
// event at 1 s on the sixtieth frame despite single-precision rounding.
constexpr float kAnimEpsilon = 1e-5f;
// A widget scaled below this covers nothing.
constexpr float kDegenerateScale = 1e-6f;

// Holds plain pointers and owns nothing: Awake adds an animator and OnDestroy must take it out
// again.
std::vector<Animator*>& Animators() {
  static std::vector<Animator*> v;
  return v;
}

template <class F>
void Fire(const std::vector<F>& callbacks) {
  auto copy = callbacks;  // a callback may add or remove callbacks
  for (auto& fn : copy)
    if (fn) fn();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// UIRect

bool UIRect::Contains(Vector2 canvasPoint) const {
  const Transform* t = transform();
  Vector3 s = t->lossyScale();
  if (std::fabs(s.x) < kDegenerateScale || std::fabs(s.y) < kDegenerateScale) return false;
  // A stretched rect is tested against its upright screen area; the others go through the inverse
  // transform, so rotation counts for them.
  if (stretchAcross || stretchUp) return Shown().Contains(canvasPoint);
  // Takes the anchor's shift back off the point, since the transform knows only the design
  // position. For a widget shown 50 units lower than designed, a touch at y 700 is tested at y
  // 750.
  const Vector2 at = canvasPoint - (ShownPosition(t) - Vector2(t->position()));
  Vector3 local = t->InverseTransformPoint(Vector3(at.x, at.y, t->position().z));
  return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

CanvasArea UIRect::Shown() const {
  const Transform* t = transform();
  const Vector3 s = t->lossyScale();
  // The absolute scale keeps left below right for a mirrored widget.
  const float hw = size.x * std::fabs(s.x) / 2, hh = size.y * std::fabs(s.y) / 2;
  const Vector2 design = t->position(), at = ShownPosition(t);
  CanvasArea area{at.x - hw, at.y - hh, at.x + hw, at.y + hh};
  // Across, the design canvas's width is laid over the screen's, so a band across the design
  // reaches both side edges. Up, the same for a free rect (a shade covers the screen, and one
  // parked below it, waiting to slide in, stays below it); an anchored one keeps its height
  // and its side on the design's edge reaches the screen's (a header's band goes on under
  // a notch).
  const CanvasArea& screen = ScreenArea::visible();
  // With a design W wide and a screen reaching from -0.1 W to 1.1 W, kx is 1.2, and a rect from 0
  // to W is shown from -0.1 W to 1.1 W.
  const float kx = screen.width() / Canvas::kWidth, ky = screen.height() / Canvas::kHeight;
  if (stretchAcross) {
    area.left = screen.left + (design.x - hw) * kx;
    area.right = screen.left + (design.x + hw) * kx;
  }
  if (!stretchUp) return area;
  // An anchor on the rect itself or on a parent counts, because either one shifts the widget.
  bool anchored = false;
  for (const Transform* up = t; up && !anchored; up = up->parent())
    if (const auto* rect = up->gameObject()->GetComponent<UIRect>()) anchored = rect->anchor != Anchor::None;
  if (!anchored) {
    area.bottom = screen.bottom + (design.y - hh) * ky;
    area.top = screen.bottom + (design.y + hh) * ky;
  } else {
    constexpr float kSlack = 1.0f;  // canvas units
    // The slack lets an edge that rounding left just short of the design's edge still count as on
    // it. The max and min can only enlarge the area.
    if (design.y + hh >= Canvas::kHeight - kSlack) area.top = std::max(area.top, screen.top);
    if (design.y - hh <= kSlack) area.bottom = std::min(area.bottom, screen.bottom);
  }
  return area;
}

// Starts at the design position and adds the shift of each anchored rect from t up to the root, so
// children move along with an anchored parent. When the safe area equals the design's height there
// is no shift.
Vector2 ShownPosition(const Transform* t) {
  Vector2 at = t->position();
  const CanvasArea& safe = ScreenArea::safe();
  for (; t; t = t->parent())
    if (const auto* rect = t->gameObject()->GetComponent<UIRect>()) {
      // A safe area ending 40 units below the design's top gives -40, which moves the widget down.
      if (rect->anchor == UIRect::Anchor::Top) at.y += safe.top - Canvas::kHeight;
      else if (rect->anchor == UIRect::Anchor::Bottom) at.y += safe.bottom;
    }
  return at;
}

namespace detail {
// Hidden, faded-out or non-blocking groups above a widget keep pointers from reaching it.
bool BlockedByCanvasGroup(const GameObject* object) {
  // The walk begins at the object itself, so its own group counts too; disabled groups are passed
  // over.
  for (const Transform* t = object->transform(); t; t = t->parent())
    for (auto* g : t->gameObject()->GetComponents<CanvasGroup>())
      if (g->enabled() && (!g->blocksRaycasts || g->alpha <= 0.0f)) return true;
  return false;
}
}  // namespace detail

// ---------------------------------------------------------------------------------------
// Slider

void Slider::SetValue(float v) {
  // The limits may be given in either order, so they are sorted before clamping.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN differs even from itself, so once stored it would count as a change on every call.
  if (std::isnan(v)) v = lo;
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Done before the test for a change, so a new range or a new fill object shows even when the
  // value stays the same.
  if (GameObject* fill = fillRect.get())
    if (auto* img = FillImage(fill)) img->fillAmount = normalizedValue();
  if (!changed) return;
  auto copy = onValueChanged;
  for (auto& fn : copy)
    if (fn) fn(value_);
}

// A progress bar is set every frame; its fill keeps its first UIImage until that one is
// destroyed (a later one goes after it) or another object becomes the fill.
UIImage* Slider::FillImage(GameObject* fill) {
  UIImage* img = fillImage_.get();
  if (!img || img->gameObject() != fill) {
    fillImage_ = fill->GetComponent<UIImage>();
    img = fillImage_.get();
  }
  return img;
}

// Works for a reversed range as well: from 10 to 0, a value of 7 gives (7 - 10) / (0 - 10) = 0.3.
// An empty range gives 0 instead of dividing by zero.
float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

// Goes through SetValue, so rounding and callbacks apply: 0.25 of 10 to 20 is 12.5, stored as 13
// with wholeNumbers.
void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(n)); }

// ---------------------------------------------------------------------------------------
// Button

bool Button::HitTest(Vector2 canvasPoint) const {
  if (!isActiveAndEnabled() || !interactable) return false;
  const GameObject* go = gameObject();
  if (detail::BlockedByCanvasGroup(go)) return false;
  // A UIRect decides alone, in canvas units. Without one the button is a sprite in the world, and
  // the point has to pass through the main camera first.
  if (auto* rect = go->GetComponent<UIRect>()) return rect->Contains(canvasPoint);
  auto* sprite = go->GetComponent<SpriteRenderer>();
  Camera* cam = Camera::main();
  if (!sprite || !cam) return false;
  Vector2 world = cam->CanvasToWorld(canvasPoint);
  // The radius is in world units and replaces the sprite's own shape.
  if (circleRadius > 0)
    return Vector2::Distance(world, transform()->position()) <= circleRadius;
  return sprite->ContainsWorldPoint(world);
}

// Counts holders, so a button held by a finger and a key fires onPress once, at the first, and
// onRelease once, when the last lets go.
void Button::Press(int pointerId) {
  if (!interactable) return;
  pressPointer_ = pointerId;
  if (holders_++ > 0) return;  // already down: another finger or key joins the hold
  Fire(onPress);
}

// Does not look at interactable, so a button switched off while held still counts down to zero
// holders. Only the last holder's `inside` decides whether it is a click.
void Button::Release(bool inside) {
  // A release without a press must not take the count below zero.
  if (holders_ == 0) return;
  if (--holders_ > 0) return;  // still held by another finger or key
  Fire(onRelease);
  if (inside) Fire(onClick);
}

// ---------------------------------------------------------------------------------------
// ResumeCount

void ResumeCount::Resume(float timeScale) {
  ResumeCount* count = Engine::Get().FindFirst<ResumeCount>();
  if (!count || !count->isActiveAndEnabled() || timeScale <= 0) {
    // Ends a count already running, so that its Update does not later overwrite the scale set
    // here.
    if (count) count->left_ = 0, count->Show();
    Time::timeScale = timeScale;
    return;
  }
  count->timeScale_ = timeScale;
  // With from at 3 and secondsEach at 0.5 the count lasts 1.5 s. The wanted scale waits in
  // timeScale_ while the game stands still.
  count->left_ = from * secondsEach;
  Time::timeScale = 0;
  count->Show();
}

// Stops the count and returns the scale it was going to restore, so a pause during the count can
// remember that one and not the 0 in force. Time::timeScale itself is left alone; without a count
// running, it is what is returned.
float ResumeCount::Interrupt() {
  ResumeCount* count = Engine::Get().FindFirst<ResumeCount>();
  if (!count || !count->counting()) return Time::timeScale;
  count->left_ = 0;
  count->Show();
  return count->timeScale_;
}

void ResumeCount::Update() {
  if (!counting()) return;
  // Must be the unscaled time: the count holds timeScale at 0, so scaled time would never move it
  // on.
  left_ -= Time::unscaledDeltaTime;
  if (left_ > kAnimEpsilon) {  // frames of 1/60 s end the count on its last frame
    Show();
    return;
  }
  left_ = 0;
  Show();
  Time::timeScale = timeScale_;
}

void ResumeCount::Show() {
  Text* text = label.get();
  if (!text) return;
  if (text->gameObject()->activeSelf() != counting()) text->gameObject()->SetActive(counting());
  // Rounds up, so with one second each, 2.4 s left shows 3. The epsilon makes 2.000001 show 2 and
  // not 3, and the lowest number shown is 1.
  if (counting()) text->text = std::to_string(std::max(1, static_cast<int>(std::ceil(left_ / secondsEach - kAnimEpsilon))));
}

// ---------------------------------------------------------------------------------------
// Animator

namespace {

// Slow at both ends and fastest in the middle: 0.25 gives 0.156, 0.5 gives 0.5.
float Ease(float t) { return t * t * (3.0f - 2.0f * t); }

// Keys must be in ascending time. Before the first and after the last the end value holds; between
// two it is eased, so keys (0, 10) and (1, 20) give about 11.56 at 0.25. Two keys at the same time
// make a jump, the later one winning from that moment.
float Evaluate(const AnimTrack& track, float time) {
  const auto& k = track.keys;
  if (k.empty()) return 0.0f;
  if (time <= k.front().first) return k.front().second;
  for (size_t i = 1; i < k.size(); ++i) {
    if (time < k[i].first) {
      float span = k[i].first - k[i - 1].first;
      float u = span > 0 ? (time - k[i - 1].first) / span : 1.0f;
      return Mathf::LerpUnclamped(k[i - 1].second, k[i].second, Ease(Mathf::Clamp01(u)));
    }
  }
  return k.back().second;
}

// Follows a path such as "A/B" down from root one name at a time. An empty path is root itself,
// empty pieces are skipped, and a name not found gives null.
GameObject* Resolve(GameObject* root, std::string_view path) {
  Transform* t = root->transform();
  size_t start = 0;
  while (t && start < path.size()) {
    size_t slash = path.find('/', start);
    std::string_view name = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!name.empty()) t = t->Find(name);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return t ? t->gameObject() : nullptr;
}

// Transforms and the active flag are written only when the value differs, so a track holding its
// last value does not set them again each frame.
void SetProperty(GameObject* target, AnimTrack::Property property, float v) {
  Transform* t = target->transform();
  switch (property) {
    case AnimTrack::Property::PositionX: {
      Vector3 p = t->localPosition();
      if (p.x != v) { p.x = v; t->SetLocalPosition(p); }
      break;
    }
    case AnimTrack::Property::PositionY: {
      Vector3 p = t->localPosition();
      if (p.y != v) { p.y = v; t->SetLocalPosition(p); }
      break;
    }
    case AnimTrack::Property::Scale: {
      Vector3 s = t->localScale();
      if (s.x != v || s.y != v) t->SetLocalScale({v, v, s.z});
      break;
    }
    case AnimTrack::Property::ScaleX: {
      Vector3 s = t->localScale();
      if (s.x != v) t->SetLocalScale({v, s.y, s.z});
      break;
    }
    case AnimTrack::Property::ScaleY: {
      Vector3 s = t->localScale();
      if (s.y != v) t->SetLocalScale({s.x, v, s.z});
      break;
    }
    case AnimTrack::Property::Alpha:
      // A CanvasGroup takes the fade alone. Without one, the images, texts and sprites on this
      // very object take it, and its children are not touched.
      if (auto* g = target->GetComponent<CanvasGroup>()) {
        g->alpha = v;
      } else {
        for (auto* img : target->GetComponents<engine::UIImage>()) img->color.a = v;
        for (auto* txt : target->GetComponents<Text>()) txt->color.a = v;
        for (auto* sr : target->GetComponents<SpriteRenderer>()) sr->color.a = v;
      }
      break;
    case AnimTrack::Property::Active: {
      // A track between 0 and 1 switches just past its middle.
      bool on = v > 0.5f;
      if (target->activeSelf() != on) target->SetActive(on);
      break;
    }
  }
}

// Events with time in (from, to], with times at or below zero counted as at zero.
void CollectEvents(const AnimState& st, float from, float to, std::vector<std::function<void()>>& out) {
  // Both ends move by the same epsilon, so neighbouring frames neither miss nor repeat an event: a
  // frame ending at 0.999995 fires one at 1 s, and the next, starting there, leaves it out.
  for (const AnimEvent& e : st.events) {
    float t = std::max(e.time, 0.0f);
    if (t > from + kAnimEpsilon && t <= to + kAnimEpsilon && e.fn) out.push_back(e.fn);
  }
}
// CollectEvents leaves out events at time 0 when it starts from 0, so entering a state and
// wrapping a loop collect them here.
void CollectStartEvents(const AnimState& st, std::vector<std::function<void()>>& out) {
  for (const AnimEvent& e : st.events)
    if (e.time <= kAnimEpsilon && e.fn) out.push_back(e.fn);
}

}  // namespace

void Animator::Awake() { Animators().push_back(this); }

// With no runs left, the next Advance enters state 0 of each layer again; bools and triggers keep
// their values.
void Animator::OnDisable() { runs_.clear(); }  // comes back in its default states

void Animator::OnDestroy() {
  auto& v = Animators();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Animator::SetBool(const std::string& name, bool value) {
  for (auto& [n, v] : bools_)
    if (n == name) { v = value; return; }
  bools_.emplace_back(name, value);
}

// A name never set reads as false, so a transition waiting for false passes on it.
bool Animator::GetBool(const std::string& name) const {
  for (auto& [n, v] : bools_)
    if (n == name) return v;
  return false;
}

// Setting a trigger again before it is used counts once. It stays set until a transition takes it
// or ResetTrigger removes it.
void Animator::SetTrigger(const std::string& name) {
  if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end()) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { std::erase(triggers_, name); }

bool Animator::IsTriggerSet(const std::string& name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

std::string Animator::CurrentState(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return "";
  const AnimLayer& l = layers[layer];
  // Before the first Advance there are no runs yet; state 0 is named because that is the one it
  // will enter.
  int s = layer < static_cast<int>(runs_.size()) ? runs_[layer].state : 0;
  if (s < 0 || s >= static_cast<int>(l.states.size())) return "";
  return l.states[s].name;
}

float Animator::StateTime(int layer) const {
  return layer >= 0 && layer < static_cast<int>(runs_.size()) ? runs_[layer].time : 0.0f;
}

// Starts the named state from time 0, even if it is the current one. An unknown layer or name
// leaves the state as it is.
void Animator::Play(const std::string& stateName, int layer) {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return;
  // Enter indexes runs_, which is still empty before the first Advance and after a disable.
  runs_.resize(layers.size());
  const auto& states = layers[layer].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) { Enter(layer, static_cast<int>(i)); return; }
}

// Marks the run as applied, so Advance does not put it back to state 0, and writes the time 0
// values before the start events run, so those callbacks see the new state.
void Animator::Enter(int layer, int state) {
  LayerRun& run = runs_[layer];
  run.state = state;
  run.time = 0;
  run.applied = true;
  Apply(layer);
  std::vector<std::function<void()>> fire;
  CollectStartEvents(layers[layer].states[state], fire);
  for (auto& fn : fire) fn();
}

void Animator::Apply(int layer) {
  LayerRun& run = runs_[layer];
  const AnimState& st = layers[layer].states[run.state];
  const uint64_t hierarchy = Transform::hierarchyChangeCount();
  // Targets are looked up again when the state's track array, its length or the hierarchy has
  // changed, since a pointer kept across such a change may belong to another track or a former
  // child.
  if (run.targetsOf != st.tracks.data() || run.targets.size() != st.tracks.size() || run.targetsAt != hierarchy) {
    run.targets.clear();
    // A path that leads nowhere adds null, which keeps targets[i] in step with tracks[i].
    for (const AnimTrack& track : st.tracks) run.targets.push_back(Resolve(gameObject(), track.path));
    run.targetsOf = st.tracks.data();
    run.targetsAt = hierarchy;
  }
  for (size_t i = 0; i < st.tracks.size(); ++i)
    if (GameObject* target = run.targets[i]) SetProperty(target, st.tracks[i].property, Evaluate(st.tracks[i], run.time));
}

void Animator::Advance(float scaledDt, float unscaledDt) {
  // A negative speed gives 0, so the animation stands still and does not run backwards.
  const float dt = std::max(0.0f, (useUnscaledTime ? unscaledDt : scaledDt) * speed);
  if (runs_.size() != layers.size()) runs_.resize(layers.size());
  for (size_t li = 0; li < layers.size(); ++li) {
    const int layer = static_cast<int>(li);
    if (layers[li].states.empty()) continue;
    // The layer may have been given fewer states since the last frame; a fresh run starts over at
    // state 0.
    if (runs_[li].state >= static_cast<int>(layers[li].states.size())) runs_[li] = LayerRun{};
    // A state entered this frame shows its first frame (time 0); its clock runs from the next.
    bool entered = false;
    if (!runs_[li].applied) {
      Enter(layer, 0);
      entered = true;
      if (li >= layers.size() || runs_.size() != layers.size() ||
          runs_[li].state >= static_cast<int>(layers[li].states.size()))
        return;  // an event rebuilt the animator
    }

    // At most one transition per layer and frame, so two states that point at each other
    // under the same condition cannot spin.
    const AnimState& cur = layers[li].states[runs_[li].state];
    int next = -1;
    // Tried in order: the first that passes and names an existing state wins.
    for (const AnimTransition& tr : cur.transitions) {
      bool go;
      if (tr.parameter.empty()) {
        // Looks at the time reached by the previous frame, so the end of the state has been shown
        // before it is left.
        go = runs_[li].time + kAnimEpsilon >= cur.length;
      } else if (tr.value && IsTriggerSet(tr.parameter)) {
        go = true;
        // A trigger is spent by the transition it lets through, so the next state and the layers
        // after this one no longer see it.
        ResetTrigger(tr.parameter);
      } else {
        go = GetBool(tr.parameter) == tr.value;
      }
      if (!go) continue;
      const auto& states = layers[li].states;
      for (size_t s = 0; s < states.size(); ++s)
        if (states[s].name == tr.to) { next = static_cast<int>(s); break; }
      if (next >= 0) break;
    }
    if (next >= 0) Enter(layer, next);
    if (entered || next >= 0) continue;

    LayerRun& run = runs_[li];
    const AnimState& st = cur;
    // Callbacks are copied out first and run after Apply, so they see this frame's values and may
    // replace the state's event list.
    std::vector<std::function<void()>> fire;
    if (st.loop && st.length > 0) {
      float t = run.time, remaining = dt;
      // A long stall wraps many times; events still fire once per loop passed, but a
      // frame never replays more loops than this.
      constexpr int kMaxLoopsPerFrame = 64;
      // For length 1, time 0.9 and a step of 0.3: events in (0.9, 1] are collected, 0.2 remains,
      // time goes to 0 with its start events, and the next pass ends at 0.2.
      for (int loops = 0;; ++loops) {
        float end = t + remaining;
        if (end + kAnimEpsilon < st.length || loops >= kMaxLoopsPerFrame) {
          CollectEvents(st, t, end, fire);
          // At the limit the rest is folded into one loop: 10.3 s left at length 1 lands on 0.3,
          // and the whole loops skipped fire nothing more.
          t = loops >= kMaxLoopsPerFrame ? std::fmod(end, st.length) : end;
          break;
        }
        CollectEvents(st, t, st.length, fire);
        remaining = std::max(0.0f, end - st.length);
        t = 0;
        CollectStartEvents(st, fire);
      }
      run.time = t;
    } else {
      CollectEvents(st, run.time, run.time + dt, fire);
      // Time runs on past the length; Evaluate holds the last keys, and a transition waiting for
      // the end keeps passing.
      run.time += dt;
    }
    Apply(layer);
    for (auto& fn : fire) fn();
  }
}

namespace detail {
// Only empties the list; an animator that still exists is not advanced again until it is added
// anew.
void ClearAnimators() { Animators().clear(); }
void AdvanceAnimators(float scaledDt, float unscaledDt) {
  auto& v = Animators();
  // Goes by index because a callback may add animators and move the array. Those added now wait
  // for the next call, and the second test covers a list that got shorter.
  for (size_t i = 0, n = v.size(); i < n && i < v.size(); ++i)
    if (v[i]->isActiveAndEnabled()) v[i]->Advance(scaledDt, unscaledDt);
}
}  // namespace detail

}  // namespace engine
