#pragma once
// UiManager: the flow between screens and scenes. At start-up it picks the music (the menu
// music on the Game object in menus, one random in-game track on its own audio source in
// play scenes); each frame it handles the back key; it opens and closes the result and
// continue screens and the store's buy panels, holds the one-shot sounds the controllers
// play, and performs every scene change a control, a mode controller or the ad manager
// asks for. Needs an AudioSource on its object and a Game in the loaded scenes; play
// scenes also need a Level and an InGameCanvas, the store a StoreCanvas.
#include <functional>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class Game;

class UiManager : public engine::Component {
 public:
  // Menu music volume: louder on the home screen than on the other menus.
  static constexpr float homeMusicVolume = 0.2f;
  static constexpr float menuMusicVolume = 0.1f;

  // Store only: [0] the buy confirmation panel, [1] the not-enough-coins panel.
  std::vector<engine::Ref<engine::GameObject>> buyScreens;
  // Play scenes only: [0] the win screen, [1] unused, [2] the lose screen.
  std::vector<engine::Ref<engine::GameObject>> inGameScreens;
  // Play scenes: at least one track, each made (or read back) only when it is drawn to play.
  std::vector<std::function<engine::AudioClipPtr()>> inGameMusics;
  // The menu music, read back or made when a menu or a result screen wants it again: play
  // lets it go (its track is the one heard), so it is not held beside play's. Empty: the
  // clip stays with its source throughout.
  static inline std::function<engine::AudioClipPtr()> menuMusicAgain;
  engine::AudioClipPtr winSound;
  engine::AudioClipPtr loseSound;
  engine::AudioClipPtr hitSound;     // in-box, cannon and fall contacts
  engine::AudioClipPtr jumpSound;    // jump contacts
  engine::AudioClipPtr cannonSound;  // the cannon's shot
  engine::AudioClipPtr coinSound;
  engine::AudioClipPtr unlockSound;  // a face bought
  engine::AudioClipPtr buttonSound;  // store controls

  // Home only: the "Quit?" panel. The back key is easy to press by mistake, so on home its
  // first press opens this and a second press while it shows quits. None: it quits at once.
  engine::Ref<engine::GameObject> quitConfirm;

  // Build index of the active scene, as of the last UiManager start-up (process-wide).
  static inline int sceneIndex = 0;
  engine::Ref<Game> game;  // the surviving Game object

  // Filled in by the store's menus: the buy panels' animation, given its trigger ("buyIn",
  // "buyOut"), and the coins a watched store video pays. Empty, the panels open and close
  // without animation and the video pays nothing.
  static inline std::function<void(const char* trigger)> storeAnimation;
  static inline std::function<int()> storeRewardCoins;

  void Awake() override;
  void Start() override;
  void Update() override;

  // In-game screens: the mode controllers and the ad manager call these.
  void ActiveWinScreen();
  void ActiveContinueScreen();
  // Leaves the time scale at 0: the scene's tap-to-start control resumes play.
  void DeActiveContinueScreenYes();
  void DeActiveContinueScreenNo();
  void ActiveLoseScreen();
  // Asks the ad manager for a rewarded video; what it pays depends on the reward mode.
  void DispalyRewardAd();

  // Store.
  void ActiveBuyScreen();
  void BuyFace();
  void GetCoins();

  // Scene changes. The four menu loads set the time scale to 1 first; the others leave it.
  void LoadHomeScene();
  void LoadStoreScene();
  void LoadNormalLevelsScene();
  void LoadEndlessLevelsScene();
  void LoadEndlessJump();
  void LoadEndlessInBox();
  void LoadEndlessCannon();
  void LoadEndlessFall();
  // Through the ad manager's interstitial step, which ends by loading the select screen.
  void LoadNormalLevelsSceneWithAds();
  void LoadEndlessSceneWithAds();

  // The level after the one just played, when it exists and is open in the colour mode
  // being played (the level select's rule); 0 when there is none to go on to.
  static int NextLevelScene();
  // The win screen's way on: the next level, as its level button would start it, through
  // the interstitial step like the other ways off a result screen.
  void LoadNextLevel();

  void QuitGame();
  // Home's Quit control: the "Quit?" panel, as the back key opens it (none: quits at once).
  void AskToQuit();
  // The "Quit?" panel's way back to the home screen.
  void StayInGame();
  void TimeScale(float time);

 private:
  void PlayClip(const engine::AudioClipPtr& clip);
  void PauseMusic();
  // The menu music under the result and continue screens, where the run's track has paused:
  // they would otherwise be silent. Off again when play goes on.
  void MenuMusicUnderScreen(bool on);
  engine::AudioSource* menuMusic() const;
  // The menu music's source, with its clip back if play let it go; null without a source.
  engine::AudioSource* MenuMusicWithClip() const;
};
