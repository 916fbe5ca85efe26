#include "flow/inGameSlider.h"

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "playfield/Level.h"

namespace {
// The share is shown in percent, scaled in single precision like the share itself.
constexpr float percent = 100.0f;
}  // namespace

void inGameSlider::Start() {
  level = engine::FindFirst<Level>();
  allHits = level ? level->remainingHits() : 0;
}

void inGameSlider::Update() {
  if (!level) return;
  // A run with nothing to hit has made no progress (rather than dividing by zero).
  progress = allHits > 0 ? static_cast<float>(allHits - level->remainingHits()) / static_cast<float>(allHits) : 0.0f;
  if (auto* slider = GetComponent<engine::Slider>()) slider->SetValue(progress);
  if (auto* label = gameObject()->GetComponentInChildren<engine::Text>())
    label->text = NumberFormat::N0(static_cast<double>(progress * percent)) + "%";
}
