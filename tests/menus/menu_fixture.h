#pragma once
// The real menu scenes of the game's own scene table, and what the tests read off them: the
// level tiles in grid order, the page switches, the selector, the first-visit hints and the
// sound switch.
#include <string>
#include <vector>

#include "flow/game_scenes_fixture.h"
#include "menus/ColorModeSlider.h"
#include "menus/LevelButton.h"
#include "menus/Mute.h"
#include "menus/SwitchButton.h"
#include "state/MyData.h"
#include "state/SceneIndex.h"

namespace menus_test {

class MenuTest : public flow_test::GameScenesTest {
 protected:
  static std::vector<LevelButton*> Tiles() { return engine::FindAll<LevelButton>(); }
  static std::vector<int> LevelsShown() {
    std::vector<int> out;
    for (LevelButton* t : Tiles()) out.push_back(t->levelIndex);
    return out;
  }
  static std::vector<int> PlayableShown() {
    std::vector<int> out;
    for (LevelButton* t : Tiles())
      if (t->playable()) out.push_back(t->levelIndex);
    return out;
  }
  static LevelButton* Tile(int level) {
    for (LevelButton* t : Tiles())
      if (t->levelIndex == level) return t;
    return nullptr;
  }
  static SwitchButton* Switch(bool next) {
    for (SwitchButton* s : engine::FindAll<SwitchButton>())
      if (s->isNextButton == next) return s;
    return nullptr;
  }
  static ColorModeSlider* Selector() { return engine::FindFirst<ColorModeSlider>(); }
  static std::string Label(engine::GameObject* go) {
    auto* t = go ? go->GetComponentInChildren<engine::Text>(true) : nullptr;
    return t ? t->text : "<none>";
  }
  // The hint of a select screen is up (its shade shown).
  static bool HintShown() {
    engine::GameObject* shade = Find("Hint shade");
    return shade && shade->activeInHierarchy();
  }
  static Mute* Sound() { return engine::FindFirst<Mute>(); }
  static engine::SpritePtr SoundIcon() { return Sound()->GetComponent<engine::UIImage>()->sprite; }

  // Opens the level select with these stars recorded (level number -> colour mode won) and
  // the selector on this colour mode.
  void OpenSelectWith(const std::vector<std::pair<int, int>>& stars, int colourMode) {
    Load(SceneIndex::normalSelect);
    for (auto [level, record] : stars) Game::stars[level] = record;
    Selector()->SliderMove(colourMode);
    Step();
  }
};

}  // namespace menus_test
