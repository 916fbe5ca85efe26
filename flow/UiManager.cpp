#include "flow/UiManager.h"

#include "ads/AdManager.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "flow/InGameCanvas.h"
#include "playfield/Level.h"
#include "state/DailyRun.h"
#include "state/Game.h"
#include "state/LevelUnlock.h"
#include "state/Mode.h"
#include "state/SceneIndex.h"

namespace {

constexpr int winScreen = 0;
constexpr int loseScreen = 2;

engine::GameObject* Entry(const std::vector<engine::Ref<engine::GameObject>>& list, size_t index) {
  return index < list.size() ? list[index].get() : nullptr;
}

void Activate(engine::GameObject* screen) {
  if (screen) screen->SetActive(true);
}

void FireStoreTrigger(const char* trigger) {
  if (UiManager::storeAnimation) UiManager::storeAnimation(trigger);
}

int StoreRewardCoins() { return UiManager::storeRewardCoins ? UiManager::storeRewardCoins() : 0; }

}  // namespace

const engine::StaticsReset resetUiManager([] { UiManager::sceneIndex = 0; });

engine::AudioSource* UiManager::menuMusic() const {
  return game ? game->GetComponent<engine::AudioSource>() : nullptr;
}

engine::AudioSource* UiManager::MenuMusicWithClip() const {
  engine::AudioSource* music = menuMusic();
  if (music && !music->clip && menuMusicAgain) music->clip = menuMusicAgain();
  return music;
}

void UiManager::Awake() {
  // A finished rewarded video pays through the screen of the moment, as the ad manager
  // cannot name the screens above it.
  AdManager::rewardPaid[MyFunctions::Mode::continueReward] = [] {
    if (auto* ui = engine::FindFirst<UiManager>()) ui->DeActiveContinueScreenYes();
  };
  AdManager::rewardPaid[MyFunctions::Mode::storeReward] = [] {
    if (auto* ui = engine::FindFirst<UiManager>()) ui->GetCoins();
  };
}

void UiManager::Start() {
  sceneIndex = engine::SceneManager::activeBuildIndex();
  DailyRun::SceneStarted(sceneIndex);
  game = engine::FindFirst<Game>();
  Game::score = 0;
  Game::ResetLevelVariables();

  if (SceneIndex::IsMenu(sceneIndex)) {
    // Menus run in real time whatever the last scene left: a declined continue and the
    // returns through the ad step arrive with time frozen, and the banner step that would
    // thaw it waits in scaled time, so it never would.
    engine::Time::timeScale = 1;
    if (engine::AudioSource* music = MenuMusicWithClip()) {
      music->SetEnabled(true);
      music->SetVolume(sceneIndex == SceneIndex::home ? homeMusicVolume : menuMusicVolume);
    }
    return;
  }
  if (engine::AudioSource* music = menuMusic()) {
    music->SetEnabled(false);
    if (menuMusicAgain) music->clip = nullptr;
  }
  auto* player = GetComponent<engine::AudioSource>();
  if (player && !inGameMusics.empty()) {
    player->clip = inGameMusics[engine::Random::Range(0, static_cast<int>(inGameMusics.size()))]();
    player->Play();
  }
}

void UiManager::Update() {
  if (!engine::Input::backKeyDown()) return;
  if (sceneIndex == SceneIndex::home) {
    if (!engine::Application::canQuit()) return;  // a browser page: its reader closes it
    if (quitConfirm && !quitConfirm->activeSelf()) AskToQuit();
    else engine::Application::Quit();
  } else if (sceneIndex >= SceneIndex::store && sceneIndex <= SceneIndex::endlessSelect) {
    engine::Time::timeScale = 1;
    engine::SceneManager::LoadScene(SceneIndex::home);
  }
}

void UiManager::PlayClip(const engine::AudioClipPtr& clip) {
  if (clip) engine::AudioSource::PlayClipAtPoint(clip, engine::Vector3{});
}

void UiManager::PauseMusic() {
  if (auto* player = GetComponent<engine::AudioSource>()) player->Pause();
}

void UiManager::MenuMusicUnderScreen(bool on) {
  engine::AudioSource* music = on ? MenuMusicWithClip() : menuMusic();
  if (!music || music->enabled() == on) return;
  music->SetVolume(menuMusicVolume);
  music->SetEnabled(on);  // rises from silence as it starts: the screen's sound plays over it
}

// ---- In-game screens

void UiManager::ActiveWinScreen() {
  Activate(Entry(inGameScreens, winScreen));
  PauseMusic();
  MenuMusicUnderScreen(true);
  Game::SetWinStars();
  PlayClip(winSound);
  if (auto* canvas = engine::FindFirst<InGameCanvas>()) canvas->HeaderIn(false);
}

void UiManager::ActiveContinueScreen() {
  Game::SaveRecordNow();  // play stops here, and the player may leave at the offer
  if (auto* canvas = engine::FindFirst<InGameCanvas>()) canvas->ContinueIn(true);
  engine::Time::timeScale = 0;
  PauseMusic();
  MenuMusicUnderScreen(true);
}

void UiManager::DeActiveContinueScreenYes() {
  Game::started = true;
  MenuMusicUnderScreen(false);
  if (auto* player = GetComponent<engine::AudioSource>()) player->UnPause();
  if (auto* level = engine::FindFirst<Level>()) level->DontLose();
  if (auto* canvas = engine::FindFirst<InGameCanvas>()) canvas->ContinueIn(false);
}

void UiManager::DeActiveContinueScreenNo() {
  if (auto* level = engine::FindFirst<Level>()) level->FinalLose();
  if (auto* canvas = engine::FindFirst<InGameCanvas>()) canvas->ContinueIn(false);
}

void UiManager::ActiveLoseScreen() {
  Game::SaveRecordNow();  // the run is over: its record is on the disk before the panel shows
  Activate(Entry(inGameScreens, loseScreen));
  PauseMusic();
  MenuMusicUnderScreen(true);
  Level::levelCoins = 0;
  if (auto* canvas = engine::FindFirst<InGameCanvas>()) canvas->HeaderIn(false);
  PlayClip(loseSound);
}

void UiManager::DispalyRewardAd() {
  if (auto* ads = engine::FindFirst<AdManager>()) ads->DisplayRewardBasedVideoAd();
}

// ---- Store

void UiManager::ActiveBuyScreen() {
  PlayClip(buttonSound);
  // Both tests read the same values, so exactly one panel opens.
  if (Game::coins() >= Game::storeCost) Activate(Entry(buyScreens, 0));
  if (Game::coins() < Game::storeCost) Activate(Entry(buyScreens, 1));
  FireStoreTrigger("buyIn");
}

void UiManager::BuyFace() {
  // A face is bought once: a second press on the confirm control, or one that reaches it
  // after the panel began to close, finds the face owned (or the balance short, or no face
  // to sell) and only closes the panel, so nothing is charged twice and the balance never
  // goes below zero.
  const int f = Game::storeFace;
  // A saved face list from an older or damaged file may be short: it grows to every face.
  if (f >= 0 && f < Game::noOfFaces && f >= static_cast<int>(Game::faces.size()))
    Game::faces.resize(Game::noOfFaces, false);
  const bool forSale = f >= 0 && f < static_cast<int>(Game::faces.size()) && !Game::faces[f] &&
                       Game::storeCost >= 0 && Game::coins() >= Game::storeCost;
  if (forSale) {
    PlayClip(unlockSound);
    // Everything is saved here, before the next frame shows the face as owned.
    Game::coins(Game::coins() - Game::storeCost);
    Game::faces[f] = true;
    if (game) game->UnlockFace();
    Game::currentFace(f);
  }
  if (auto* panel = Entry(buyScreens, 0)) panel->SetActive(false);
}

void UiManager::GetCoins() {
  PlayClip(buttonSound);
  FireStoreTrigger("buyOut");
  Game::coins(Game::SaturatedCoins(static_cast<long long>(Game::coins()) + StoreRewardCoins()));
}

// ---- Scene changes

void UiManager::LoadHomeScene() {
  engine::Time::timeScale = 1;
  engine::SceneManager::LoadScene(SceneIndex::home);
}
void UiManager::LoadStoreScene() {
  engine::Time::timeScale = 1;
  engine::SceneManager::LoadScene(SceneIndex::store);
}
void UiManager::LoadNormalLevelsScene() {
  engine::Time::timeScale = 1;
  engine::SceneManager::LoadScene(SceneIndex::normalSelect);
}
void UiManager::LoadEndlessLevelsScene() {
  engine::Time::timeScale = 1;
  engine::SceneManager::LoadScene(SceneIndex::endlessSelect);
}
void UiManager::LoadEndlessJump() { engine::SceneManager::LoadScene(SceneIndex::endlessJump); }
void UiManager::LoadEndlessInBox() { engine::SceneManager::LoadScene(SceneIndex::endlessInBox); }
void UiManager::LoadEndlessCannon() { engine::SceneManager::LoadScene(SceneIndex::endlessCannon); }
void UiManager::LoadEndlessFall() { engine::SceneManager::LoadScene(SceneIndex::endlessFall); }

void UiManager::LoadNormalLevelsSceneWithAds() {
  Game::sceneNoToLoad = SceneIndex::normalSelect;
  if (auto* ads = engine::FindFirst<AdManager>()) ads->DisplayInterstitialAdWithCounter();
  else engine::SceneManager::LoadScene(Game::sceneNoToLoad);  // never strand the player
}

void UiManager::LoadEndlessSceneWithAds() {
  Game::sceneNoToLoad = SceneIndex::endlessSelect;
  Game::colorMode = MyFunctions::Mode::colors3;
  if (auto* ads = engine::FindFirst<AdManager>()) ads->DisplayInterstitialAdWithCounter();
  else engine::SceneManager::LoadScene(Game::sceneNoToLoad);
}

int UiManager::NextLevelScene() {
  const int scene = engine::SceneManager::activeBuildIndex();
  if (scene < SceneIndex::firstLevel || scene >= SceneIndex::lastLevel) return 0;
  const int next = scene + 1;
  if (!engine::SceneManager::HasScene(next) || !LevelUnlock::Open(next - Game::startNoramlSceneNo, Game::colorMode)) return 0;
  return next;
}

void UiManager::LoadNextLevel() {
  const int next = NextLevelScene();
  if (next == 0) return;
  Game::currentLevel(next - Game::startNoramlSceneNo);
  Game::sceneNoToLoad = next;
  if (auto* ads = engine::FindFirst<AdManager>()) ads->DisplayInterstitialAdWithCounter();
  else engine::SceneManager::LoadScene(next);
}

void UiManager::QuitGame() {
  engine::Debug::Log("Quit Game");
  engine::Application::Quit();
}

void UiManager::AskToQuit() {
  if (quitConfirm) quitConfirm->SetActive(true);
  else QuitGame();
}

void UiManager::StayInGame() {
  if (quitConfirm) quitConfirm->SetActive(false);
}

void UiManager::TimeScale(float time) { engine::Time::timeScale = time; }
