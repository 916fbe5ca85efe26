/*
 * Compares the balance with the count's target each frame and moves the shown number evenly
 * towards it, in unscaled time, so a slowed or stopped game clock does not hold it up.
 */
#include "menus/MenuCoins.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "state/Game.h"

void MenuCoins::Start() {
  // A scene opens on the balance as it stands; only later changes count.
  from_ = target_ = shown_ = Game::coins();
  elapsed_ = countSeconds;
  Show();
}

void MenuCoins::Update() {
  const long long balance = Game::coins();
  if (balance != target_) {
    // A change in mid-count starts from the number on screen, so the label does not jump.
    from_ = shown_;
    target_ = balance;
    elapsed_ = 0;
  }
  if (shown_ != target_) {
    elapsed_ += engine::Time::unscaledDeltaTime;
    const double done = std::min(1.0, static_cast<double>(elapsed_) / countSeconds);
    // From 1000 to 400, after 0.3 s, this gives 1000 - 600 * 0.5 = 700.
    shown_ = from_ + std::llround(static_cast<double>(target_ - from_) * done);
  }
  Show();
}

void MenuCoins::Show() {
  if (auto* label = GetComponent<engine::Text>()) label->text = NumberFormat::N0(shown_);
}
