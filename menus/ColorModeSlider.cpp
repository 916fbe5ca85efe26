#include "menus/ColorModeSlider.h"

#include <cmath>

#include "state/Game.h"
#include "state/Mode.h"
#include "state/MyData.h"
#include "engine/ui/Translate.h"

namespace {

using MyFunctions::Mode;

struct Look {
  const char* label;        // written by SliderMove(value), under the knob
  const char* sliderLabel;  // written by SliderMove()
  int whiteStars;           // stars shown white from the left; the rest grey
  bool red;                 // all three red
};

// By colour mode 1 to 4.
constexpr Look kLooks[] = {
    // TRANSLATORS: level select, under the knob of the colour-mode selector: the chosen
    // mode; about 12 characters. The second of each pair is the same in three lines (its
    // first line on the knob, the middle one empty).
    {N_("3 colours"), N_("3\n\ncolours"), 1, false},
    {N_("4 colours"), N_("4\n\ncolours"), 2, false},
    {N_("6 colours"), N_("6\n\ncolours"), 3, false},
    {N_("6 + swap"), N_("6 colours\n\nswapping"), 3, true},
};

// Mode 1 gives entry 0 and mode 4 gives entry 3; any other value gives null, which keeps callers
// inside the table.
const Look* LookFor(int value) {
  return value >= Mode::colors3 && value <= Mode::colors6Swap ? &kLooks[value - Mode::colors3] : nullptr;
}

}  // namespace

engine::Text* ColorModeSlider::label() const { return gameObject()->GetComponentInChildren<engine::Text>(true); }

void ColorModeSlider::Start() { SliderMove(Game::sliderColorMode()); }

void ColorModeSlider::SliderMove(int sliderValue) {
  if (engine::Slider* s = slider()) s->SetValue(static_cast<float>(sliderValue));
  Game::sliderColorMode(sliderValue);
  Game::colorMode = sliderValue;
  const Look* look = LookFor(sliderValue);
  if (!look) return;
  if (engine::Text* t = label()) t->text = engine::tr(look->label);
  for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
    engine::GameObject* star = stars[i].get();
    auto* img = star ? star->GetComponent<engine::UIImage>() : nullptr;
    if (!img) continue;
    img->color = look->red ? engine::Color::red()
                 : i < look->whiteStars ? engine::Color::white()
                                        : MyFunctions::MyData::grayStarColor();
  }
}

void ColorModeSlider::SliderMove() {
  engine::Slider* s = slider();
  if (!s) return;
  const int value = static_cast<int>(std::trunc(s->value()));
  Game::sliderColorMode(value);
  Game::colorMode = value;
  if (const Look* look = LookFor(value))
    if (engine::Text* t = label()) t->text = engine::tr(look->sliderLabel);
}
