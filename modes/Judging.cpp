/*
 * Turns a ball's wall contact into calls that clear the wall, win, play on or lose, using the
 * operations the controller passes in. The contact and count are written through references into
 * the controller first, because those operations read them back. JudgeContinue later works from
 * that same remembered contact.
 */
#include "modes/Judging.h"

#include <algorithm>

#include "flow/LossCue.h"

namespace modes {

Wall* WallOf(const engine::Collision2D& contact) {
  engine::GameObject* other = contact.gameObject.get();
  return other ? other->GetComponent<Wall>() : nullptr;
}

bool JudgeContact(const engine::Collision2D& contact, engine::Collision2D& lastContact, int& hits,
                  const engine::Ref<Level>& level, const engine::Ref<Ball>& ball, const Judging& judging) {
  if (!level || !ball) return false;
  Wall* wall = WallOf(contact);
  if (!wall) return false;

  lastContact = contact;
  hits += 1;
  // Must precede the clearing: the in-box and jumping controllers erase the list slot at
  // wallSelect but destroy the remembered contact's wall, so both must mean the same wall.
  if (judging.targetsWalls) ball->GetColliderWallIndex(contact);
  if (judging.sound) engine::AudioSource::PlayClipAtPoint(judging.sound, engine::Vector3::zero());
  ball->AutoPlay(contact);

  if (ball->code() == wall->code()) {
    Ball::speed = std::min(Ball::speed + Ball::speedIncrease, judging.maxSpeed);
    Game::score += Game::scoreIncrement;
    if (judging.BeforeClearing) judging.BeforeClearing();
    ball->CorrectColorCheckFrame(contact, judging.CorrectColorFramed, judging.CorrectColorSized,
                                 judging.CorrectColorUnFramed);
    if (judging.targetsWalls) {
      ball->CheckWinOrPlay(judging.ContinuePlay, judging.Win);
    } else {
      level->ChangeButtonsColors();
      if (level->noOfHits <= 0) judging.Win();
    }
  } else {
    // The offer or the lose screen comes once the player has seen the two colours meet.
    const engine::Ref<Wall> touched(wall);
    auto afterCue = [&ball, &touched](const Ball::passedMethod& lose) -> Ball::passedMethod {
      // Copies are held because this closure can outlive the call; afterCue itself is used only
      // within it.
      return [b = ball, touched, lose] {
        LossCue::Show(b.get(), touched.get(), [b, lose] {
          if (b) lose();  // the controllers sit on the ball's object
        });
      };
    };
    ball->CheckLose(afterCue(judging.Lose), afterCue(judging.FinalLose));
  }

  // Follows match and mismatch alike, after scoring, so a changed scoreIncrement first counts at
  // the next contact.
  if (level->isEndless) judging.ContinueEndless();
  return true;
}

void JudgeContinue(const engine::Collision2D& lastContact, const engine::Ref<Ball>& ball, const Judging& judging) {
  if (!ball) return;
  ball->AutoPlay(lastContact);
  ball->CorrectColorCheckFrame(lastContact, judging.CorrectColorFramed, judging.CorrectColorSized,
                               judging.CorrectColorUnFramed);
  // Without wall targets, the continue ends with the clearing step.
  if (judging.targetsWalls) ball->CheckWinOrPlay(judging.ContinuePlay, judging.Win);
}

}  // namespace modes
