#pragma once
// MenuNavigation: moves a focus through a menu's buttons with the arrow keys and presses
// the focused one with Enter or Space, so every control of a menu works without a pointer
// (Escape, the back key, is the UiManager's). The focus shows as a ring over the button;
// it appears with the first arrow key and hides when a pointer is used. While a modal
// layer is open (a full-screen catcher button, such as a hint's shade), only the buttons
// inside it take the focus. The scene gives it the ring: an object with a UIRect on a
// canvas drawn over the menu. Owns nothing.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

class MenuNavigation : public engine::Component {
 public:
  engine::Ref<engine::GameObject> ring;       // shown over the focused button
  engine::Ref<engine::Button> firstFocus;     // where the first arrow key lands; none: top left
  static constexpr float ringMargin = 14.0f;  // canvas units around the button

  void Update() override;

  engine::Button* focused() const { return focused_.get(); }
  void Focus(engine::Button* button);
  // Moves the focus to the nearest button in a direction (dx, dy of -1, 0 or 1).
  void Move(int dx, int dy);

 private:
  void PlaceRing();
  engine::Ref<engine::Button> focused_;
  engine::Ref<engine::Button> held_;  // pressed by Enter or Space until the key goes up
  engine::KeyCode heldKey_ = engine::KeyCode::None;
  bool shown_ = false;
};
