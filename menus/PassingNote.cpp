/*
 * Show writes the line and marks its frame; from the next frame on Update adds up unscaled time,
 * and Clear empties the label when the time runs out or a press arrives.
 */
#include "menus/PassingNote.h"

#include "engine/app/Input.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"

namespace {

bool PressedThisFrame() {
  for (const engine::InputEvent& e : engine::Input::frameEvents())
    if (e.type == engine::InputEventType::PointerDown || e.type == engine::InputEventType::KeyDown) return true;
  return false;
}

}  // namespace

void PassingNote::Show(const std::string& line) {
  if (auto* label = GetComponent<engine::Text>()) label->text = line;
  shownFor_ = 0;
  shownFrame_ = engine::Time::frameCount;
  showing_ = true;
}

void PassingNote::Update() {
  // The press that led to Show may still be among this frame's events and would clear the line at
  // once.
  if (!showing_ || engine::Time::frameCount == shownFrame_) return;
  shownFor_ += engine::Time::unscaledDeltaTime;
  if (shownFor_ >= showSeconds || PressedThisFrame()) Clear();
}

void PassingNote::Clear() {
  if (auto* label = GetComponent<engine::Text>()) label->text.clear();
  showing_ = false;
}
