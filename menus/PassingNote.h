#pragma once
// PassingNote: a line that says something for a moment, such as why a locked tile refused
// a press. It clears itself a few seconds after it was last shown, or at the player's next
// press (a tap or a key) in a later frame. Needs a Text on its object. Owns nothing.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

class PassingNote : public engine::Component {
 public:
  static constexpr float showSeconds = 3.0f;  // real time a line stays up untouched

  // Writes the line and starts its time afresh (the same line again too).
  void Show(const std::string& line);
  void Update() override;

 private:
  void Clear();

  float shownFor_ = 0;       // real seconds since the line was shown
  uint64_t shownFrame_ = 0;  // the frame it was shown in: that frame's press put it up
  bool showing_ = false;
};
