#pragma once
// LevelButton: one tile of the level grid. Each frame it shows its level's number ("D2"),
// the level's stars by the stored record, and whether the level opens in the colour mode
// now chosen; a press on a playable tile saves the level as the current one and starts it.
// A locked tile refuses the press with a short shake and a note saying what opens it; the
// tile of the current level wears a mark.
// Needs on its object: a UIImage (its look), a Text on itself or child 0 (the number) and
// children 1 to 3 with a UIImage each (the stars). Owns nothing.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UI.h"

class ColorModeSlider;
class PassingNote;

class LevelButton : public engine::Component {
 public:
  int levelIndex = 1;  // the level shown, 1 to 84
  std::vector<engine::SpritePtr> buttonSprites;  // [0] playable, [1] locked
  engine::PrefabPtr explosionTemplate;           // spawned over the tile as the page turns
  engine::Ref<ColorModeSlider> colorSlider;      // the scene's selector; read by nothing

  // Set by the scene builder: why a level cannot be played whatever its stars ("" when its
  // scene is there and loads), shown on the tile. Empty: every level is there.
  std::function<std::string(int level)> whyUnavailable;
  // A label on the tile that shows that reason in place of the stars (may be none).
  engine::Ref<engine::Text> status;
  // Where a refused press explains itself, for a moment; none, and the tile only shakes.
  engine::Ref<PassingNote> note;
  // Shown while the tile shows the current level, the one last played, so a player back
  // from a run sees where they were (may be none).
  engine::Ref<engine::GameObject> mark;

  // A refused press swings the tile about its rest position.
  static constexpr float shakeSeconds = 0.35f;
  static constexpr float shakeAmplitude = 18.0f;  // canvas units
  static constexpr float shakeCycles = 3.0f;

  void Start() override;
  void Update() override;

  // Shows the locked look and three grey stars until the next refresh.
  void ClearButton();
  // Starts the level when the tile shows its playable look; a locked tile shakes.
  void LoadButtonScene();

  // Why level n is closed in colour mode m, in a few words for the player.
  static std::string LockReason(int n, int m);
  // True while the tile shows its playable look (a press would start the level).
  bool playable() const;

 private:
  void Refresh();
  engine::UIImage* image() const { return GetComponent<engine::UIImage>(); }
  engine::Text* label() const;

  float shakeLeft_ = 0;  // seconds of shake still to run
  float restX_ = 0;
};
