/*
 * Start clears the header-exit flag and IsHeaderOutAnimationFinished sets it; HeaderIn and
 * ContinueIn pass their argument to an animator bool and do nothing without an animator.
 */
#include "flow/InGameCanvas.h"

#include "ads/AdManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "state/Mode.h"

const engine::StaticsReset resetInGameCanvas([] { InGameCanvas::isHeaderOutAnimationFinished = false; });

void InGameCanvas::Start() {
  AdManager::rewardMode = MyFunctions::Mode::continueReward;
  animator = GetComponent<engine::Animator>();
  // Must follow the animator lookup, or HeaderIn would find none and drop the request.
  HeaderIn(true);
  isHeaderOutAnimationFinished = false;
}

void InGameCanvas::TimeScale(float time) { engine::Time::timeScale = time; }

void InGameCanvas::HeaderIn(bool goIn) {
  if (animator) animator->SetBool("headerIn", goIn);
}

void InGameCanvas::ContinueIn(bool goIn) {
  if (animator) animator->SetBool("continueIn", goIn);
}

void InGameCanvas::IsHeaderOutAnimationFinished() { isHeaderOutAnimationFinished = true; }
