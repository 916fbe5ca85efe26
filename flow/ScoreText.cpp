/*
 * Rewrites the label only when the score changes; finding the label fills it at once, so a score
 * of 0 shows too.
 */
#include "flow/ScoreText.h"

#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "state/Game.h"

void ScoreText::Update() {
  if (!label_) {
    label_ = GetComponent<engine::Text>();
    if (!label_) return;
    shownScore_ = Game::score;
    label_->text = NumberFormat::N0(shownScore_);
  }
  if (Game::score != shownScore_) {
    shownScore_ = Game::score;
    label_->text = NumberFormat::N0(shownScore_);
  }
}
