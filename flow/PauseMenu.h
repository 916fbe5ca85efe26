#pragma once
// PauseMenu: the way out of a run. The pause control, Escape and the back key open it over
// the frozen play field with Resume, Restart, back to the select screen and the sound
// switch; the colour buttons take no press while it shows. The back key also answers the
// other screens of a play scene: the continue offer as its decline, the result screens as
// their select-screen control, the open menu as Resume. Needs a UiManager and an
// InGameCanvas in the scene; the builder hands it the menu, the start prompt and the
// result screens' way back. A screen the menu opens over itself (the settings) keeps the
// run paused until it closes and the menu shows again.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class PauseMenu : public engine::Component {
 public:
  engine::Ref<engine::GameObject> menu;        // hidden until opened
  engine::Ref<engine::GameObject> tapToStart;  // the start prompt, hidden under the menu
  // The result screens' control back to the select screen (through the interstitial).
  std::function<void()> resultBack;

  bool isOpen() const;
  // Freezes play and shows the menu; not while a run is judged or over.
  void Open();
  // Back to where the menu was opened from: play resumes after the scene's short count
  // (engine::ResumeCount), or the start prompt waits again.
  void Resume();
  // The run is dropped: nothing is paid or recorded.
  void Restart();
  void BackToSelect();

  void Update() override;

 private:
  static bool Covered();
  void SetColourButtons(bool usable);
  bool ResultShown() const;
  bool ContinueOffered() const;
  float timeScaleBefore_ = 1;
  bool promptBefore_ = false;
  bool musicPaused_ = false;
};
