#pragma once
// SwitchButtonStore: the store's two page switches, next and back. A press moves every face
// button by 9 faces at once, with a burst over each; at the first and the last page the
// switch that would leave the faces turns grey and moves nothing. The next switch opens the
// store on the page of the equipped face. Needs a UIImage on its object and the
// FaceButtons in the scene. Owns nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

class FaceButton;

class SwitchButtonStore : public engine::Component {
 public:
  static constexpr int facesPerPage = 9;

  std::vector<engine::SpritePtr> buttonSprites;     // [0] active, [1] greyed
  std::vector<engine::Ref<FaceButton>> faceButtons;  // every face button, found at start-up
  bool isNextButton = true;                          // false: the back switch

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
