#pragma once
// ColorModeSlider: the choice of colour mode the levels are played in (3 colours, 4, 6, 6
// with swapping). It writes the choice to Game::colorMode and the saved sliderColorMode,
// and shows it with its label and three star icons. Needs a Slider (values 1 to 4) and a
// Text on its object or a child; the scene gives it the three stars (each with a UIImage).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

class ColorModeSlider : public engine::Component {
 public:
  engine::Ref<engine::GameObject> hint4Colors, hint6Colors;  // used by no operation
  std::vector<engine::Ref<engine::GameObject>> stars;         // three star icons

  void Start() override;
  // Sets the slider, the mode, the label (" \n \n3 colours" ...) and the stars.
  void SliderMove(int sliderValue);
  // Takes the mode from the slider and sets the label ("3\n\ncolours" ...), not the stars.
  void SliderMove();

 private:
  engine::Slider* slider() const { return GetComponent<engine::Slider>(); }
  engine::Text* label() const;
};
