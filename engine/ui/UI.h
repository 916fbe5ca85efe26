#pragma once
// Screen-space interface widgets on a canvas laid out for a 1080x1920 portrait design
// resolution (canvas units, origin bottom-left, y up), scaled to the window by the backend.
// A widget's object carries a UIRect (its size); its Transform position is its centre in
// canvas units. Children draw over parents, in sibling order.
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Input.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Sprite.h"

namespace engine {

class Canvas : public Component {
 public:
  static constexpr float kWidth = 1080.0f;
  static constexpr float kHeight = 1920.0f;
  int sortingOrder = 0;  // canvases draw in ascending order, over the world
};

// A widget's rectangle. The design canvas is what every screen shows, and a screen of
// another shape shows more past its long sides (ScreenArea): an anchored rect moves, with
// everything under it, by as far as the safe area's top or bottom edge lies from the design
// canvas's (a header stays on the top edge, a tray of buttons on the bottom one); one
// stretched across lays the design canvas's width over the screen's (a band across the
// design reaches both side edges), and one stretched up does the same for the height, or,
// anchored, carries its side on the design's edge out to the screen's (a shade, a backdrop,
// a header's band under a notch). Drawing, pointers and the focus all see the rect where it
// is shown.
class UIRect : public Component {
 public:
  enum class Anchor : uint8_t { None, Top, Bottom };
  Vector2 size{100, 100};  // canvas units
  Anchor anchor = Anchor::None;
  bool stretchAcross = false, stretchUp = false;
  bool Contains(Vector2 canvasPoint) const;
  // Where it is shown, in canvas units (its rotation left out).
  CanvasArea Shown() const;
};

// Where a widget's object is shown: its position moved by the anchors on it and above it.
Vector2 ShownPosition(const Transform* t);

// Multiplies the alpha of everything under it; animators fade panels through it.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool blocksRaycasts = true;
};

// A picture or flat rectangle on the canvas. (Named UIImage because engine::Image is the
// CPU-side pixel buffer of engine/render/Image.h.)
class UIImage : public Component {
 public:
  SpritePtr sprite;  // null draws a flat rectangle in color
  Color color = Color::white();
  bool preserveAspect = true;
  float fillAmount = 1.0f;  // 0..1, horizontal fill from the left
  // A shown image (with a UIRect) takes the pointers that land on it: they press the button
  // or drag the slider it belongs to (itself or its nearest parent with one), or nothing,
  // and never what it covers. Off for a picture that should let presses through it.
  bool raycastTarget = true;
};

class Text : public Component {
 public:
  enum class Align { Left, Center, Right };
  std::string text;
  float fontSize = 48;  // canvas units
  Color color = Color::white();
  Align alignment = Align::Center;
  bool bold = false;
  bool shadow = true;
};

class Slider : public Component {
 public:
  float minValue = 0, maxValue = 1;
  float value() const { return value_; }
  void SetValue(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);  // 0..1 across the range
  bool wholeNumbers = false;  // values snap to whole numbers
  Ref<GameObject> fillRect;  // its UIImage's fillAmount follows the value
  std::vector<std::function<void(float)>> onValueChanged;
  // Pressing or dragging across its UIRect (left = minValue) sets the value.
  bool interactable = false;
 private:
  UIImage* FillImage(GameObject* fill);
  float value_ = 0;
  Ref<UIImage> fillImage_;  // weak: the first UIImage on the fill when last looked for
};

// A control pressed by a pointer (mouse or finger) or by a bound key. Each press is held by
// the pointer or key that made it, and its release always reaches the same button, even
// if the finger slid off. Several buttons may be held at once by different fingers/keys.
// Hit area: the UIRect on a canvas; a SpriteRenderer's bounds through the main camera for
// world-space buttons. A pointer reaches only the topmost thing on the canvases under it
// (a button, a slider or an image, see UIImage::raycastTarget), and world-space buttons
// only where no canvas takes it: a card, panel or dialog covers what lies beneath. The button is down while any holder holds it: onPress fires when the
// first holder presses, onRelease (and onClick, if that release was over it) when the last
// lets go. A hidden, disabled or non-interactable button, or one under a CanvasGroup that
// is invisible (alpha 0) or does not block raycasts, is neither hit nor pressed by its keys.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<std::function<void()>> onPress;    // went down
  std::vector<std::function<void()>> onRelease;  // went up (wherever the pointer is)
  std::vector<std::function<void()>> onClick;    // released over the button after a press
  std::vector<KeyCode> keys;  // keyboard keys that press this button
  std::vector<KeyCode> padButtons;  // gamepad buttons that press it (fixed, unlike the keys)
  bool isHeld() const { return holders_ > 0; }

  // The keyboard and gamepad focus: one canvas button that the arrow keys and the d-pad walk
  // to and that Enter, Space or the pad's A press. Null while none is shown: until the first
  // of those keys (which lands on the scene's first focus, see FocusNavigation), after a
  // pointer press, or while nothing is in reach. Once shown it stays in view: a layer that
  // opens over it (a dialog, a new scene) takes it to its own first focus, and when that
  // layer closes it goes back to where it was. A key bound to a button presses that button
  // instead of walking, and an accept key with no focus presses what it is bound to.
  // Only the buttons that do something on the topmost canvas that has any are visited, and
  // of those only the ones drawn over the topmost full-screen button or image (a modal
  // layer's shade).
  static Button* focused();
  static void SetFocus(Button* button);
  // Walks the focus one step towards (dx, dy), each -1, 0 or 1: to the nearest button that
  // way, keeping to its row or column; at the edge it stays. Without a focus, or with (0, 0),
  // it only shows it (on the first focus when there is none).
  static void MoveFocus(int dx, int dy);
  // While on, keyboard keys press no button and move no focus (the pad's still do): for a
  // control that reads the next key itself, such as a key binding.
  static void CaptureKeys(bool on);
  float circleRadius = 0;  // world-space buttons: a round hit area of this radius (metres)

  bool HitTest(Vector2 canvasPoint) const;
  // Called by the input dispatch (or a test) for one pointer/key. The dispatch passes the
  // pointer's id; keys and direct calls press with kNoPointer.
  static constexpr int kNoPointer = -1;
  void Press(int pointerId = kNoPointer);
  void Release(bool inside);
  // The pointer that made the latest press (the mouse is 0), kNoPointer for a key or a call:
  // lets a control treat a lone mouse differently from fingers and keys.
  int pressPointer() const { return pressPointer_; }
 private:
  int holders_ = 0;
  int pressPointer_ = kNoPointer;
};

// A scene's settings of the keyboard and gamepad focus (one a scene at most): where the
// first press lands. The renderer rings the focused button, on every screen alike.
class FocusNavigation : public Component {
 public:
  Ref<Button> firstFocus;  // none, or out of reach: the top left button
};

// A short count (3, 2, 1) between a pause and play, for a scene whose play should not go on
// before the player sees it again (a play scene carries one): Resume holds the time scale at
// 0 while the numbers show, in real time, and sets it after the last. Without a count in
// the scene, or when play stays frozen anyway (a time scale of 0), Resume sets it at once.
class ResumeCount : public Component {
 public:
  static constexpr int from = 3;
  static constexpr float secondsEach = 0.7f;  // real time a number shows
  Ref<Text> label;  // shows the number; its object is shown only while counting

  static void Resume(float timeScale);
  // Stops a count under way (a new pause) and gives the time scale it was going to set;
  // without one, the time scale as it is.
  static float Interrupt();
  bool counting() const { return left_ > 0; }
  void Update() override;

 private:
  void Show();
  float left_ = 0;  // seconds of the count still to show
  float timeScale_ = 1;
};

// A small state machine per layer, driven by bool parameters and triggers, whose states
// tween properties of the animator's object or its children and fire events (bound
// operations) at set times. Advances in phase 6, in scaled or unscaled time.
struct AnimTrack {
  std::string path;  // child path from the animator's object, "" for itself, "A/B" nested
  enum class Property { PositionX, PositionY, Scale, ScaleX, ScaleY, Alpha, Active } property;
  std::vector<std::pair<float, float>> keys;  // (time s, value), eased between
};
struct AnimEvent {
  float time = 0;  // seconds into the clip
  std::function<void()> fn;
};
struct AnimTransition {
  std::string to;
  std::string parameter;  // a bool (condition value) or a trigger ("" = after the clip ends)
  bool value = true;
};
struct AnimState {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;
  std::vector<AnimTransition> transitions;
};
struct AnimLayer {
  std::string name;
  std::vector<AnimState> states;  // the first is the default
};

class Animator : public Component {
 public:
  std::vector<AnimLayer> layers;
  float speed = 1.0f;
  bool useUnscaledTime = true;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // A trigger stays set until a transition takes it (transitions on it use value true).
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  // Enters a state of a layer by name at once (time 0, values applied, start events fired).
  void Play(const std::string& stateName, int layer = 0);
  // Current state name of a layer and the time spent in it.
  std::string CurrentState(int layer = 0) const;
  float StateTime(int layer = 0) const;

  void Awake() override;
  void OnDisable() override;  // re-enabled, it starts again from the default states
  void OnDestroy() override;
  void Advance(float scaledDt, float unscaledDt);

 private:
  struct LayerRun {
    int state = 0;
    float time = 0;
    bool applied = false;
    // The objects the state's tracks point at, found once: looked for again only when the
    // state, its tracks or the hierarchy change.
    std::vector<GameObject*> targets;
    const AnimTrack* targetsOf = nullptr;
    uint64_t targetsAt = 0;  // Transform::hierarchyChangeCount() when found
  };
  void Enter(int layer, int state);
  void Apply(int layer);
  std::vector<std::pair<std::string, bool>> bools_;
  std::vector<std::string> triggers_;
  std::vector<LayerRun> runs_;
};

}  // namespace engine
