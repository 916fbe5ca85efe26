#pragma once
// The play-scene builder over given level data, for tools and tests that build a scene from
// a level written on the spot; BuildPlayScene (Scenes.h) reads the scene's own file. Also
// the label that shows a colour button's key on desktop, and the run's follower of the
// colour-blind marks.
#include <string>

#include "content/levels/LevelData.h"
#include "content/scenes/SceneOptions.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace content {

// The play field's sizes in metres: the ball, and a wall's collider and art at scale 1 (a
// little bolder than the prepared wall art, so the walls and their marks read on a phone).
// A wall's default aim point puts the ball's centre a radius above the middle of its top face.
constexpr float kBallRadius = 0.5f;
constexpr engine::Vector2 kWallSize{1.0f, 0.4f};

void BuildPlayScene(engine::Scene& scene, const LevelData& data, const SceneOptions& options = {});
// How much of a view of this half height (metres) the button tray covers at the bottom and
// the shown header at the top, in metres: play is seen between the two.
float TrayHeight(float cameraSize);
float HeaderHeight(float cameraSize);
// Makes `object` a wall of the play field as `w` describes it, all but its place and turn:
// scale, sprite, body, collider, frame (child 0), aim points (children 1..n), Wall.
void BuildWallOn(engine::GameObject* object, const WallData& w);

// A colour button's key, shown just under the button: on a canvas object with a Text, it
// follows its button object (whatever colour code the swapping colour mode has dealt it)
// and hides while the button is hidden. Needs the camera that shows the button.
class ColourKeyLabel : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Camera> camera;
  float belowButton = 0;  // canvas units from the button's centre down to the label's centre
  engine::Ref<engine::Text> text;  // weak: the Text on this object, found at first use

  void LateUpdate() override;
  // The text for a button's keys: the first key's name, "" when it has none.
  static std::string LabelFor(const engine::Button& button);

 private:
  // LabelFor the button's key when last asked, and that key.
  std::string name_;
  bool named_ = false, namedHasKey_ = false;
  engine::KeyCode namedKey_{};
};

// The colour-blind marks switched during a run (on the settings screen over the pause
// menu): the ball, the walls, the colour buttons and the mixing hint of the running scene
// change to the other look at once, each keeping the colour it shows. Walls made later
// take the look of the moment anyway. On any object of a play scene.
class RunMarks : public engine::Component {
 public:
  void Start() override;
  void Update() override;

 private:
  void Repaint();
  bool marks_ = true;          // the look the scene shows
  unsigned settingsSeen_ = 0;  // PlayerSettings::changes() when last looked at
};

}  // namespace content
