#pragma once
// SwitchButton: the level grid's two page switches, next and back. A press moves every
// level tile by 12 levels at once, with a burst over each tile; at the first and the last
// page the switch that would leave the grid turns grey and moves nothing. The next switch
// opens the grid on the page of the current level. Needs a UIImage on its object and the
// LevelButtons in the scene. Owns nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

class LevelButton;

class SwitchButton : public engine::Component {
 public:
  static constexpr int levelsPerPage = 12;

  std::vector<engine::SpritePtr> buttonSprites;       // [0] active, [1] greyed
  std::vector<engine::Ref<LevelButton>> levelButtons;  // every tile, found at start-up
  bool isNextButton = true;                            // false: the back switch

  // Shared by both switches: the last, and the first, page is shown.
  static inline bool isRightMost = false;
  static inline bool isLeftMost = false;

  void Start() override;
  void Update() override;
  void NextBackButton();

  // True while the switch shows its greyed look.
  bool greyed() const;

 private:
  void Show(int look);
};
