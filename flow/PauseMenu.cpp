#include "flow/PauseMenu.h"

#include "engine/ads/Advertisement.h"
#include "engine/app/Input.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "flow/InGameCanvas.h"
#include "flow/UiManager.h"
#include "playfield/ColorButton.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "state/SceneIndex.h"

namespace {
constexpr int winScreen = 0;
constexpr int loseScreen = 2;

engine::AudioSource* PlayMusic() {
  auto* ui = engine::FindFirst<UiManager>();
  return ui ? ui->GetComponent<engine::AudioSource>() : nullptr;
}
}  // namespace

bool PauseMenu::isOpen() const { return menu && menu->activeSelf(); }

bool PauseMenu::Covered() {
  // A screen opened over the menu (the settings) stops the UiManager while it shows and
  // answers the back key and the pause control itself.
  auto* ui = engine::FindFirst<UiManager>();
  return ui && !ui->enabled();
}

bool PauseMenu::ResultShown() const {
  auto* ui = engine::FindFirst<UiManager>();
  if (!ui) return false;
  for (int i : {winScreen, loseScreen})
    if (i < static_cast<int>(ui->inGameScreens.size()) && ui->inGameScreens[i] && ui->inGameScreens[i]->activeSelf())
      return true;
  return false;
}

bool PauseMenu::ContinueOffered() const {
  auto* canvas = engine::FindFirst<InGameCanvas>();
  return canvas && canvas->animator && canvas->animator->GetBool("continueIn");
}

void PauseMenu::SetColourButtons(bool usable) {
  for (ColorButton* b : engine::FindAll<ColorButton>())
    if (auto* button = b->GetComponent<engine::Button>()) button->interactable = usable;
}

void PauseMenu::Open() {
  // Only a run in progress (or waiting for its start) pauses: a judged contact has stopped
  // it (Game.started is false until a continue), and the screens after it have their own way on.
  if (isOpen() || !menu || !Game::started || ResultShown() || ContinueOffered() || Covered()) return;
  Game::SaveRecordNow();  // a pause may be the last the game sees of this run
  timeScaleBefore_ = engine::ResumeCount::Interrupt();  // a count under way was about to play on
  promptBefore_ = tapToStart && tapToStart->activeSelf();
  engine::Time::timeScale = 0;
  if (promptBefore_) tapToStart->SetActive(false);
  engine::AudioSource* music = PlayMusic();
  musicPaused_ = music && music->isPlaying();
  if (musicPaused_) music->Pause();
  SetColourButtons(false);
  menu->SetActive(true);
}

void PauseMenu::Resume() {
  if (!isOpen() || Covered()) return;
  menu->SetActive(false);
  SetColourButtons(true);
  if (musicPaused_)
    if (engine::AudioSource* music = PlayMusic()) music->UnPause();
  musicPaused_ = false;
  if (promptBefore_ && tapToStart) tapToStart->SetActive(true);  // play still waits for its tap
  else engine::ResumeCount::Resume(timeScaleBefore_);  // after a 3-2-1, where play runs
}

void PauseMenu::Restart() {
  const int scene = engine::SceneManager::activeBuildIndex();
  // The scene's Level freezes play again at its start; the prompt starts it.
  engine::SceneManager::LoadScene(scene);
}

void PauseMenu::BackToSelect() {
  auto* ui = engine::FindFirst<UiManager>();
  if (!ui) return;
  if (SceneIndex::IsEndless(engine::SceneManager::activeBuildIndex())) {
    // As the result screens' way back: the endless run's colour modes are its own.
    Game::colorMode = MyFunctions::Mode::colors3;
    ui->LoadEndlessLevelsScene();
  } else {
    ui->LoadNormalLevelsScene();
  }
}

void PauseMenu::Update() {
  if (!engine::Input::backKeyDown() || Covered()) return;
  // A video on screen has the back key to itself.
  if (engine::ads::Advertisement::service().isShowing()) return;
  if (ResultShown()) {
    if (resultBack) resultBack();
  } else if (ContinueOffered()) {
    if (!Game::started) {
      if (auto* ui = engine::FindFirst<UiManager>()) ui->DeActiveContinueScreenNo();
    }
  } else if (isOpen()) {
    Resume();
  } else {
    Open();
  }
}
