#pragma once
// MixHint: teaches a mixed colour the first time a run shows it. When a wall of orange,
// purple or green first comes into view, a short card shows the two colour buttons that
// make it and the result, each with its colour-blind mark, and says how to press them.
// Each mixed colour is taught once per scene; the card stays while play is frozen (so it
// can be read before the start) and leaves after showSeconds of play or when the run stops.
// Needs a camera in the scene; the builder hands it the card and its parts.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UI.h"

class Wall;

class MixHint : public engine::Component {
 public:
  static constexpr float showSeconds = 4.0f;  // of play (scaled time)

  engine::Ref<engine::GameObject> card;
  engine::Ref<engine::UIImage> first, second, result;  // the two buttons and what they make
  engine::Ref<engine::Text> title, howTo;
  std::vector<engine::SpritePtr> buttonSprites;  // by colour code
  std::vector<engine::SpritePtr> wallSprites;    // by colour code
  // How to press the two buttons of a mix (by their codes), in this run's way of playing.
  std::function<std::string(int first, int second)> howToText;

  // The primaries a mixed code is made of, {-1, -1} for a code that is not a mix of two.
  static std::pair<int, int> PartsOf(int code);
  static std::string ColourName(int code);

  int shownCode() const { return shown_; }
  void Show(int code);
  void LateUpdate() override;

 private:
  int shown_ = -1;
  float left_ = 0;
  std::vector<int> taught_;
  // The walls as FindAll found them at wallsSeen_ (its FoundVersion); weak: good while that holds.
  std::vector<Wall*> walls_;
  uint64_t wallsSeen_ = 0;
  // Those of walls_ that show a mix not taught yet, in their order, as of wallsSeen_,
  // Wall::codeChanges() and the number taught: most frames have none to place.
  std::vector<Wall*> untaught_;
  uint64_t untaughtWalls_ = 0, untaughtCodes_ = 0;
  size_t untaughtTaught_ = 0;
};
