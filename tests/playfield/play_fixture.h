#pragma once
// Real headless play scenes for the play-field, jump-mode and level-content tests: a scene
// built by the game's own play-scene builder, from a level written in the test or from a
// shipped level file, with fresh statics and save directory per test. A recorder on the
// ball pairs every launch with the next wall contact, so a test can ask whether the arcs
// land where they were aimed. The engine's reset also resets the game's statics.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "app/DesktopSettings.h"
#include "content/levels/LevelData.h"
#include "content/scenes/PlayScene.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "flow/InGameCanvas.h"
#include "flow/LossCue.h"
#include "flow/UiManager.h"
#include "modes/JumpingBall.h"
#include "playfield/Ball.h"
#include "playfield/ColorButton.h"
#include "playfield/Level.h"
#include "playfield/Wall.h"
#include "state/Game.h"
#include "state/SaveStore.h"
#include "support/HeadlessGame.h"

namespace play_test {

// Watches the ball's wall contacts after the mode controller has handled them: which wall
// was touched, and which wall the controller aimed at next while the run goes on.
class HopRecorder : public engine::Component {
 public:
  struct Hop {
    engine::Ref<Wall> target;  // aimed at when the previous contact was handled
    std::string targetName, landedName;
    bool landedOnTarget = false;
  };
  std::vector<Hop> hops;
  std::vector<std::string> contacts;  // names of the walls touched, in order
  engine::Ref<Wall> aimed;
  std::string aimedName;

  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    engine::GameObject* other = c.gameObject.get();
    if (!other || !other->GetComponent<Wall>()) return;
    contacts.push_back(other->name);
    if (!aimedName.empty()) hops.push_back({aimed, aimedName, other->name, other->name == aimedName});
    aimed = nullptr;
    aimedName.clear();
    Level* level = engine::FindFirst<Level>();
    auto* jumping = GetComponent<JumpingBall>();
    if (Game::started && level && jumping && !jumping->runOver()) RecordAim(level);
  }
  void RecordAim(Level* level) {
    if (level->wallSelect >= 0 && level->wallSelect < static_cast<int>(level->walls.size()) &&
        level->walls[level->wallSelect]) {
      aimed = level->walls[level->wallSelect];
      aimedName = aimed->gameObject()->name;
    }
  }
};

class PlayTest : public testing_support::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    engine::SceneManager::ClearRegistry();
  }
  void TearDown() override {
    HeadlessGame::TearDown();
    engine::SceneManager::ClearRegistry();
  }

  // Builds `json` as the play scene with this build index and runs its first frame (play
  // is still frozen, as the tap-to-start control leaves it).
  void LoadJson(int buildIndex, const std::string& json) { LoadData(buildIndex, content::ParseLevelData(json, "test.json")); }
  // Level data as given, even what no level file may say (for the modes' own guards).
  void LoadData(int buildIndex, content::LevelData data) {
    data.buildIndex = buildIndex;
    engine::SceneManager::Register(buildIndex, "Test level",
                                   [data, options = Options()](engine::Scene& s) { content::BuildPlayScene(s, data, options); });
    LoadScene(buildIndex);
  }
  // A shipped scene, built by the registered builders.
  void LoadShipped(int buildIndex) {
    content::RegisterScenes(Options());
    ASSERT_TRUE(engine::SceneManager::HasScene(buildIndex)) << "no scene " << buildIndex;
    LoadScene(buildIndex);
  }
  void LoadScene(int buildIndex) {
    engine::SceneManager::LoadScene(buildIndex);
    Step(1);  // performs the load at the end of the frame
    if (Ball* b = TheBall()) recorder = b->gameObject()->AddComponent<HopRecorder>();
    Step(1);  // the start-ups
  }
  // The scene options of a run with this test's switches and the desktop settings, as the
  // program hands them over.
  content::SceneOptions Options() const {
    content::SceneOptions options = sceneOptions;
    app::DesktopSettings::Get().ApplyTo(options);
    return options;
  }
  content::SceneOptions sceneOptions;

  // What the tap-to-start control does.
  void StartPlay() { engine::Time::timeScale = 1; }
  // A wrong contact shows the ball's and the wall's colours for a moment before the offer
  // or the lose screen: the frames of that cue.
  void ThroughLossCue() {
    StepUntil([] {
      auto* cue = engine::FindFirst<LossCue>();
      return !cue || !cue->showing();
    }, 120);
  }
  void SetAutoPlay(bool on) {
    if (Game* g = engine::FindFirst<Game>()) g->autoPlay = on;
  }

  template <class F>
  int StepUntil(F condition, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (condition()) return i;
      Step();
    }
    return condition() ? frames : -1;
  }

  static Ball* TheBall() { return engine::FindFirst<Ball>(); }
  static Level* TheLevel() { return engine::FindFirst<Level>(); }
  static JumpingBall* Jumping() { return engine::FindFirst<JumpingBall>(); }
  static UiManager* Ui() { return engine::FindFirst<UiManager>(); }
  static InGameCanvas* Canvas() { return engine::FindFirst<InGameCanvas>(); }
  static engine::FollowCamera* Follow() { return engine::FindFirst<engine::FollowCamera>(); }
  static Wall* WallNamed(const std::string& name) {
    for (Wall* w : engine::FindAll<Wall>())
      if (w->gameObject()->name == name) return w;
    return nullptr;
  }
  static std::vector<ColorButton*> Buttons() { return engine::FindAll<ColorButton>(); }
  static engine::Button* ButtonOf(ColorButton* b) { return b->GetComponent<engine::Button>(); }
  static bool WinShown() { return Ui() && Ui()->inGameScreens.size() > 0 && Ui()->inGameScreens[0] && Ui()->inGameScreens[0]->activeSelf(); }
  static bool LoseShown() { return Ui() && Ui()->inGameScreens.size() > 2 && Ui()->inGameScreens[2] && Ui()->inGameScreens[2]->activeSelf(); }
  // The continue offer is up (after the loss cue) and froze play with the run not started.
  static bool ContinueOffered() {
    return Canvas() && Canvas()->animator && Canvas()->animator->GetBool("continueIn") && !Game::started &&
           engine::Time::timeScale == 0 && !LoseShown() && !WinShown();
  }

  HopRecorder* recorder = nullptr;
};

// A small jump level: walls stepping up a zigzag, the ball above the lowest.
inline std::string JumpLevel(const std::string& extra = "", const std::string& walls = "", int gameMode = 1) {
  const std::string w = walls.empty() ? R"([
      {"position": [0, 0]},
      {"position": [2.5, 3]},
      {"position": [0, 6]},
      {"position": [2.5, 9]},
      {"position": [0, 12]}
    ])" : walls;
  return "{\n  \"gameMode\": " + std::to_string(gameMode) + R"(,
    "ball": {"position": [0, 2.5]},
    "walls": )" + w + (extra.empty() ? "" : ",\n" + extra) + "\n}";
}

// A contact as the physics would hand it to the ball's handlers: the other object.
inline engine::Collision2D ContactWith(engine::GameObject* other) {
  engine::Collision2D c;
  c.gameObject = other;
  return c;
}

// An endless scene (the parameter) played for a long time. Every contact saves the highest
// score; written at once, the saves would dominate the run, so as in the game they go to the
// background writer, and to memory-backed files where the machine has them.
class EndlessPlayTest : public PlayTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    char tmpl[] = "/dev/shm/huebound-endless-XXXXXX";
    if (std::filesystem::is_directory("/dev/shm") && mkdtemp(tmpl)) {
      shmDir = tmpl;
      engine::Application::SetPersistentDataPath(shmDir);
    }
    SaveStore::SetBackgroundWrites(true);
  }
  void TearDown() override {
    SaveStore::SetBackgroundWrites(false);  // everything lands before the directory goes
    PlayTest::TearDown();
    std::error_code ec;
    if (!shmDir.empty()) std::filesystem::remove_all(shmDir, ec);
  }
  std::string shmDir;
};

}  // namespace play_test
