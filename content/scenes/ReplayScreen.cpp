#include "content/scenes/ReplayScreen.h"

#include <string>

#include "content/scenes/Common.h"
#include "engine/core/Engine.h"
#include "engine/ui/Translate.h"
#include "menus/ReplayControls.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector2;

// Over every canvas of a play scene, its result screens included.
constexpr int kReplayCanvasOrder = 1000;
// Canvas units from the design canvas's centre: the bar under the play header, the
// replay's state under it and the line of presses under that.
constexpr float kBarY = 650, kStateY = 550, kPressesY = 470;
constexpr Vector2 kControlSize{180, 100};
constexpr float kControlStep = 200;
constexpr float kLightSize = 56, kRingSize = 150;
constexpr int kRings = 4;  // fingers shown at once
// The lights of the red, yellow and blue keys, on the plates nearest those colours.
constexpr art::Tone kLightTones[] = {art::Tone::pink, art::Tone::orange, art::Tone::blue};

engine::UIImage* Control(engine::Transform* bar, const char* name, const std::string& label, float x,
                         const engine::SpritePtr& plate, engine::Ref<engine::Text>* labelOut = nullptr) {
  engine::UIImage* image = MakeImage(bar, name, plate, {x, 0}, kControlSize);
  // The run's own presses pass through: the bar takes only the player's, from the driver.
  image->raycastTarget = false;
  engine::Text* text = MakeText(image->transform(), "Label", label, {0, 0}, 44, ui::kText, engine::Text::Align::Center,
                                {kControlSize.x - 20, kControlSize.y - 20});
  text->bold = true;
  if (labelOut) *labelOut = engine::Ref<engine::Text>(text);
  return image;
}

}  // namespace

engine::GameObject* BuildReplayControls() {
  engine::GameObject* canvas = MakeCanvas("Replay controls", kReplayCanvasOrder);
  engine::DontDestroyOnLoad(canvas);
  auto* c = canvas->AddComponent<ReplayControls>();
  c->onPlate = PillPlate(art::Tone::orange, kControlSize);
  c->offPlate = PillPlate(art::Tone::blue, kControlSize);
  engine::Transform* root = canvas->transform();
  engine::GameObject* bar = MakePanel(root, "Bar", {0, kBarY}, {engine::Canvas::kWidth, kControlSize.y + 30},
                                      Color(0, 0, 0, 0.45f));
  bar->GetComponent<engine::UIImage>()->raycastTarget = false;
  engine::Transform* b = bar->transform();
  // TRANSLATORS: the replay bar's controls: leave the replay, pause it; about 6 characters.
  engine::UIImage* exit = Control(b, "Replay exit", engine::tr("Exit"), -2 * kControlStep, c->offPlate);
  engine::UIImage* pause = Control(b, "Replay pause", engine::tr("Pause"), -kControlStep, c->offPlate, &c->pauseLabel);
  c->exitControl = engine::Ref<engine::UIRect>(exit->GetComponent<engine::UIRect>());
  c->pauseControl = engine::Ref<engine::UIRect>(pause->GetComponent<engine::UIRect>());
  c->pausePlate = engine::Ref<engine::UIImage>(pause);
  for (size_t i = 0; i < ReplayControls::kSpeeds.size(); ++i) {
    const std::string label = std::to_string(ReplayControls::kSpeeds[i]) + "x";
    engine::UIImage* speed = Control(b, ("Replay " + label).c_str(), label, static_cast<float>(i) * kControlStep,
                                     c->offPlate);
    c->speedControls[i] = engine::Ref<engine::UIRect>(speed->GetComponent<engine::UIRect>());
    c->speedPlates[i] = engine::Ref<engine::UIImage>(speed);
  }
  c->stateLabel = engine::Ref<engine::Text>(
      MakeText(root, "Replay state", "", {0, kStateY}, 44, ui::kAccent, engine::Text::Align::Center, {900, 70}));
  c->stateLabel->bold = true;

  for (int i = 0; i < 3; ++i) {
    engine::UIImage* light = MakeImage(root, "Light " + std::to_string(i), RoundPlate(kLightTones[i]),
                                       {-380.0f + i * 70.0f, kPressesY}, {kLightSize, kLightSize});
    light->raycastTarget = false;
    c->colourLights[static_cast<size_t>(i)] = engine::Ref<engine::UIImage>(light);
  }
  c->pressedLabel = engine::Ref<engine::Text>(
      MakeText(root, "Replay presses", "", {150, kPressesY}, 44, ui::kText, engine::Text::Align::Left, {720, 70}));
  for (int i = 0; i < kRings; ++i) {
    engine::UIImage* ring = MakeImage(root, "Finger " + std::to_string(i), RoundPlate(art::Tone::grey), {0, 0},
                                      {kRingSize, kRingSize}, Color(1, 1, 1, 0.45f));
    ring->raycastTarget = false;
    ring->gameObject()->SetActive(false);
    c->rings.emplace_back(ring->gameObject());
  }
  c->Show();
  return canvas;
}

}  // namespace content
