// No scene the game can reach leaves the player stuck: a level whose file does not load is
// shown as unavailable and cannot be started, a play scene whose file broke after the menu
// was built goes back to its select screen, and the back key does in every scene of the
// real scene table what the game's rules say.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/app/InputScript.h"
#include "flow/PauseMenu.h"
#include "playfield/play_fixture.h"
#include "state/SceneIndex.h"

namespace {

namespace fs = std::filesystem;
using play_test::PlayTest;

class SceneExitsTest : public PlayTest {
 protected:
  void TearDown() override {
    unsetenv("HUEBOUND_ASSETS");
    if (!assets.empty()) fs::remove_all(assets);
    PlayTest::TearDown();
  }

  // A copy of the shipped levels the game reads instead of them.
  void UseCopiedAssets() {
    assets = fs::path(dataDir + "-assets");
    fs::create_directories(assets / "levels");
    for (const auto& f : fs::directory_iterator(std::string(HUEBOUND_SOURCE_DIR) + "/assets/levels"))
      fs::copy_file(f.path(), assets / "levels" / f.path().filename());
    setenv("HUEBOUND_ASSETS", assets.c_str(), 1);
  }
  // The first wall's x in a copied level file becomes a number beyond a double.
  fs::path Damage(const std::string& name) {
    const fs::path file = assets / "levels" / name;
    std::string text;
    {
      std::ifstream in(file);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string position = "\"position\": [";
    size_t at = text.find(position, text.find("\"walls\""));
    EXPECT_NE(at, std::string::npos);
    at += position.size();
    text.replace(at, text.find(',', at) - at, "1e400");
    std::ofstream(file) << text;
    return file;
  }

  // Runs frames with the script applied before each, as the program does; the script's
  // frame 1 is the first frame run here.
  void Play(const std::string& scriptText, int frames) {
    std::string error;
    auto script = engine::InputScript::Parse(scriptText, &error);
    ASSERT_TRUE(script) << error;
    for (int i = 1; i <= frames; ++i) {
      script->ApplyFrame(static_cast<uint64_t>(i));
      Step();
    }
  }
  static int Active() { return engine::SceneManager::activeBuildIndex(); }
  static engine::Button* ButtonNamed(const std::string& name) {
    for (engine::Button* b : engine::FindAll<engine::Button>())
      if (b->gameObject()->name == name) return b;
    return nullptr;
  }
  static bool Logged(engine::LogLevel level, const std::string& message) {
    for (const auto& e : engine::Debug::entries())
      if (e.level == level && e.message == message) return true;
    return false;
  }

  fs::path assets;
};

TEST_F(SceneExitsTest, LevelWhoseFileDoesNotLoadIsShownUnavailableAndCannotBeStarted) {
  UseCopiedAssets();
  const fs::path broken = Damage("level-02.json");
  content::RegisterScenes();
  LoadScene(SceneIndex::normalSelect);

  engine::Button* level2 = ButtonNamed("Level 02");
  ASSERT_NE(level2, nullptr) << "the level is hidden rather than shown as unavailable";
  EXPECT_FALSE(level2->interactable);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning,
                     "Level 02 is unavailable: " + broken.string() + ": walls[0].position[0]: out of range"));
  Play("1 button tap Level 02\n", 10);
  EXPECT_EQ(Active(), SceneIndex::normalSelect);

  Play("1 button tap Level 01\n", 10);
  EXPECT_EQ(Active(), SceneIndex::firstLevel) << "the levels that load still start";
}

// The file can break between building the menu and pressing its button (or a scene is
// loaded by index): the player lands back on the screen the level is chosen on, with the
// level error in the log, not in an empty scene.
TEST_F(SceneExitsTest, PlaySceneWhoseFileDoesNotLoadReturnsToItsSelectScreen) {
  UseCopiedAssets();
  content::RegisterScenes();
  struct Case {
    int scene;
    const char* file;
    int backTo;
  };
  for (const Case& c : {Case{SceneIndex::firstLevel, "level-01.json", SceneIndex::normalSelect},
                        Case{SceneIndex::endlessJump, "endless-jump.json", SceneIndex::endlessSelect}}) {
    SCOPED_TRACE(c.file);
    const fs::path broken = Damage(c.file);
    LoadScene(c.scene);
    Step(2);
    EXPECT_EQ(Active(), c.backTo);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, broken.string() + ": walls[0].position[0]: out of range"));
  }
}

// Every scene of the game's table, loaded headless, gets a scripted Escape: home asks (and
// quits at a second press), the store and the two select screens go home, the opening scene
// ignores it, and a play scene stays whole with its pause menu open (a run is left from
// there or its result screens).
TEST_F(SceneExitsTest, BackKeyDoesWhatTheRulesSayInEveryRegisteredScene) {
  content::RegisterScenes();
  int scenes = 0;
  for (int index = 0; index <= SceneIndex::lastLevel; ++index) {
    if (!engine::SceneManager::HasScene(index)) continue;
    SCOPED_TRACE("scene " + std::to_string(index));
    ++scenes;
    engine::Engine::Reset();
    engine::Input::Reset();
    LoadScene(index);
    ASSERT_EQ(Active(), index);
    engine::Time::timeScale = 0;  // as the tap-to-start control or a pause leaves it
    Play("1 key down Escape\n2 key up Escape\n", 3);
    if (index == SceneIndex::home) {
      EXPECT_FALSE(engine::Application::quitRequested());
      Play("1 key down Escape\n2 key up Escape\n", 3);
      EXPECT_TRUE(engine::Application::quitRequested());
    } else if (SceneIndex::IsMenu(index) && index != SceneIndex::opening) {
      EXPECT_EQ(Active(), SceneIndex::home);
      EXPECT_EQ(engine::Time::timeScale, 1.0f);
    } else {
      EXPECT_EQ(Active(), index);
      EXPECT_FALSE(engine::Application::quitRequested());
    }
    if (!SceneIndex::IsMenu(index)) {
      EXPECT_NE(TheLevel(), nullptr) << "an empty play scene";
      EXPECT_NE(ButtonNamed("Pause"), nullptr);
      ASSERT_NE(engine::FindFirst<PauseMenu>(), nullptr);
      EXPECT_TRUE(engine::FindFirst<PauseMenu>()->isOpen());
    }
  }
  EXPECT_GE(scenes, 5 + 1 + 12);
}

}  // namespace
