#pragma once
// MenuNavigation: a menu's settings of the engine's keyboard and gamepad focus (see
// engine::Button::focused): the arrow keys and the d-pad walk the menu's buttons, Enter,
// Space or the pad's A press the focused one, and Escape, the back key, is the UiManager's.
// The scene gives it the button the first press lands on; the renderer rings the focused
// button from the first arrow key until a pointer is used. While a modal layer is open (a
// full-screen shade, as the settings panel's), only the buttons over it take the focus.
// Owns nothing.
#include "engine/ui/UI.h"

class MenuNavigation : public engine::FocusNavigation {
 public:
  engine::Button* focused() const { return engine::Button::focused(); }
  void Focus(engine::Button* button) { engine::Button::SetFocus(button); }
  // Moves the focus to the nearest button in a direction (dx, dy of -1, 0 or 1).
  void Move(int dx, int dy) { engine::Button::MoveFocus(dx, dy); }
};
