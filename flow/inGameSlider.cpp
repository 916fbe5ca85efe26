#include "flow/inGameSlider.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "playfield/Level.h"
#include "state/Mode.h"
#include "engine/ui/Translate.h"

namespace {
// The share is shown in percent, scaled in single precision like the share itself.
constexpr float percent = 100.0f;
}  // namespace

void inGameSlider::Start() {
  level = engine::FindFirst<Level>();
  allHits = level ? level->remainingHits() : 0;
  // The other modes' bars count the walls left, which the player sees go.
  if (!level || level->gameMode != MyFunctions::Mode::fall) caption = nullptr;
}

std::string inGameSlider::Caption(int remaining) {
  if (remaining <= 0) return "";
  // TRANSLATORS: fall mode, the line under the header's progress bar; about 40 characters.
  return engine::Format(engine::trn("%s wall or frame to break", "%s walls or frames to break", remaining),
                        {NumberFormat::N0(static_cast<long long>(remaining))});
}

void inGameSlider::Update() {
  if (!level) return;
  if (const int remaining = level->remainingHits(); caption && remaining != shownRemaining_) {
    shownRemaining_ = remaining;
    caption->text = Caption(remaining);
  }
  // A run with nothing to hit has made no progress (rather than dividing by zero).
  progress = allHits > 0 ? static_cast<float>(allHits - level->remainingHits()) / static_cast<float>(allHits) : 0.0f;
  if (!slider_) slider_ = GetComponent<engine::Slider>();
  if (slider_) slider_->SetValue(progress);
  if (!label_) {
    label_ = gameObject()->GetComponentInChildren<engine::Text>();
    shownPercent_ = -1;
  }
  if (!label_) return;
  // N0 rounds to a whole percent: the text changes only when that does.
  const double shown = static_cast<double>(progress * percent);
  if (const int whole = static_cast<int>(std::lround(shown)); whole != shownPercent_) {
    shownPercent_ = whole;
    label_->text = NumberFormat::N0(shown) + "%";
  }
}
