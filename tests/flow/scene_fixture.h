#pragma once
// Real headless scenes for the screen-flow and advertising tests: the menu scenes built by
// the game's own builder, and small play scenes made of the persistent objects, the shared
// play screens and a Level (no ball or walls: the tests play the mode controller's part by
// calling the screen operations directly). A fresh data directory, statics and ad service
// per test (the engine's reset also resets the game's statics).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ads/AdManager.h"
#include "content/scenes/Common.h"
#include "content/scenes/PlayScreens.h"
#include "content/scenes/Scenes.h"
#include "engine/ads/Advertisement.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "flow/InGameCanvas.h"
#include "flow/NumberFormat.h"
#include "flow/UiManager.h"
#include "flow/WinLosePanel.h"
#include "playfield/Level.h"
#include "state/Game.h"
#include "state/SaveStore.h"
#include "support/HeadlessGame.h"

namespace flow_test {

// Build indices of the test scenes: the real menu scenes 1 to 4 (the store its own), the endless scenes 5 to 8
// and two numbered levels (1 and 2) as small play scenes, and a bare scene 0.
constexpr int kOpening = 0, kHome = 1, kStore = 2, kNormalSelect = 3, kEndlessSelect = 4;
constexpr int kEndlessJump = 5, kLevel1 = 9, kLevel2 = 10;
// A numbered level in fall mode whose progress is its hit count.
constexpr int kFallLevel = 11;
constexpr int kFallHits = 3;

inline void BuildTestPlayScene(engine::Scene& scene, const content::SceneOptions& options) {
  content::AddPersistentObjects(options);
  content::BuildPlayScreens(scene, options);
  auto* level = engine::CreateGameObject("Level")->AddComponent<Level>();
  level->isEndless = scene.buildIndex() < kLevel1;
  level->gameMode = scene.buildIndex() == kFallLevel ? 4 : 1 + (scene.buildIndex() - kEndlessJump) % 4;
  if (scene.buildIndex() == kFallLevel) level->noOfHits = kFallHits;
}

inline void BuildBareScene(engine::Scene&, const content::SceneOptions& options) {
  content::AddPersistentObjects(options);
  auto* go = engine::CreateGameObject("UiManager");
  go->AddComponent<engine::AudioSource>();
  go->AddComponent<UiManager>();
}

class SceneTest : public testing_support::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    char pattern[] = "/tmp/huebound-flow-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    engine::Application::SetPersistentDataPath(dir.string());
    engine::Application::SetDeviceUniqueIdentifier(std::string("5c0ffee0123456789abc"));
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::ads::Advertisement::Reset();
    engine::Audio::ClearEvents();
    NumberFormat::OverrideThousandsSeparator(",");

    engine::SceneManager::ClearRegistry();
    engine::SceneManager::Register(kOpening, "Opening", WithOptions(BuildBareScene));
    for (int i = kHome; i <= kEndlessSelect; ++i)
      engine::SceneManager::Register(i, "Menu", WithOptions(i == kStore ? content::BuildStoreScene : content::BuildMenuScene));
    for (int i = kEndlessJump; i <= kFallLevel; ++i)
      engine::SceneManager::Register(i, "Play", WithOptions(BuildTestPlayScene));
  }

  void TearDown() override {
    HeadlessGame::TearDown();
    engine::SceneManager::ClearRegistry();
    engine::ads::Advertisement::Reset();
    engine::Application::SetDeviceUniqueIdentifier(std::nullopt);
    NumberFormat::OverrideThousandsSeparator(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // A builder that takes this test's scene options as they are when the scene loads.
  engine::SceneManager::Builder WithOptions(void (*build)(engine::Scene&, const content::SceneOptions&)) {
    return [this, build](engine::Scene& scene) { build(scene, sceneOptions); };
  }
  content::SceneOptions sceneOptions;

  // Loads a scene and runs the frame that starts it.
  void Load(int buildIndex) {
    engine::SceneManager::LoadScene(buildIndex);
    Step(2);
  }

  // Runs frames until the condition holds (at most `frames`); true when it did.
  template <class F>
  bool StepUntil(F condition, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (condition()) return true;
      Step();
    }
    return condition();
  }

  static UiManager* Ui() { return engine::FindFirst<UiManager>(); }
  static AdManager* Ads() { return engine::FindFirst<AdManager>(); }
  static InGameCanvas* Canvas() { return engine::FindFirst<InGameCanvas>(); }
  static Level* TheLevel() { return engine::FindFirst<Level>(); }
  static Game* TheGame() { return engine::FindFirst<Game>(); }
  static engine::AudioSource* MenuMusic() { return TheGame() ? TheGame()->GetComponent<engine::AudioSource>() : nullptr; }
  static engine::AudioSource* PlayMusic() { return Ui() ? Ui()->GetComponent<engine::AudioSource>() : nullptr; }
  static int Active() { return engine::SceneManager::activeBuildIndex(); }

  static engine::GameObject* Find(const std::string& name) {
    for (engine::Scene* s : engine::Engine::Get().loadedScenes())
      for (auto& o : s->objects())
        if (o->name == name && o->alive()) return o.get();
    return nullptr;
  }
  static engine::Button* FindButton(const std::string& name) {
    engine::GameObject* go = Find(name);
    return go ? go->GetComponent<engine::Button>() : nullptr;
  }
  static engine::GameObject* Screen(int index) { return Ui() ? Ui()->inGameScreens[index].get() : nullptr; }
  static WinLosePanel* Panel(int screen) {
    engine::GameObject* s = Screen(screen);
    return s ? s->GetComponentInChildren<WinLosePanel>(true) : nullptr;
  }
  static std::string PanelLabel(int screen, int child) {
    WinLosePanel* p = Panel(screen);
    auto* t = p->transform()->GetChild(child)->gameObject()->GetComponent<engine::Text>();
    return t ? t->text : "";
  }
  static std::string Title(int screen) {
    WinLosePanel* p = Panel(screen);
    return p->loseText->GetComponent<engine::Text>()->text;
  }
  static bool TapToStartShown() {
    engine::GameObject* t = Find("TapToStart");
    return t && t->activeSelf();
  }
  // What the store holds, read back from the encrypted file.
  static int SavedCoins() { return SaveStore::Load("saveCoins", -1); }

  std::filesystem::path dir;
};

}  // namespace flow_test
