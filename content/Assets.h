#pragma once
// Every sprite, template and clip the scenes hand to components, prepared once per
// process. In headless runs the art and sound are still real (tests read sprite and clip
// names); preparation is split into load tasks so the opening loader shows honest progress.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"

namespace content {

// What paints nothing to hand out: the templates (which look their art up only as they are
// instantiated) and the clips. A scene that shows little of the art (home) takes these
// without waiting for the rest of it to be painted.
struct AssetsWithoutArt {
  // Templates.
  std::vector<engine::PrefabPtr> faceTemplates;  // 27, by face number; eyes are children
  engine::PrefabPtr wallExplosion;  // a one-shot burst that removes its own object
  engine::PrefabPtr ballExplosion;
  // Sounds.
  engine::AudioClipPtr jumpSound, hitSound, cannonSound, winSound, loseSound, coinSound, unlockSound,
      buttonSound;

  // Cheap after the first call; the clips are made (or waited for) on the first.
  static const AssetsWithoutArt& Get();
};

struct Assets : AssetsWithoutArt {
  // Sprites by colour code (0..6 for balls and buttons, 0..5 for walls).
  std::vector<engine::SpritePtr> ballSprites;
  std::vector<engine::SpritePtr> wallSprites;
  std::vector<engine::SpritePtr> buttonSprites;
  engine::SpritePtr wallFrame;  // frame decoration shown over a framed wall
  engine::SpritePtr background;
  engine::SpritePtr particleDot, particleShard;
  // Interface.
  engine::SpritePtr star, coin, video, close, soundOn, soundOff, back, next, previous, home, pause, play;
  engine::SpritePtr levelPlayable, levelLocked, levelSelected;
  engine::SpritePtr facePlayable, faceLocked, faceSelected;
  engine::SpritePtr panel, buttonWide;  // a rounded panel and a wide button plate (9-slice-free)
  engine::SpritePtr starGold;  // an earned star, gold (star is the white one, for tinting)
  // The menu music, made after home first shows: the clip once it is ready, null until then
  // (never waits for its making; asks for it to be made, should no loader have). Once made
  // and let go, it is read back.
  static engine::AudioClipPtr MenuMusicIfReady();
  // Play's music, one track to each: a track is made (or read back) only when it is called
  // for, as its level starts. The tracks are made in the background after home first
  // shows, and a call waits for the one still being made, should play start that soon.
  static std::vector<std::function<engine::AudioClipPtr()>> InGameMusics();

  // Prepares everything at once (tests, headless runs), or waits for what the loader's
  // workers are still painting; cheap after the first call.
  static const Assets& Get();
  // Registers the preparation for the opening loader: as load tasks what home shows and
  // plays (the bar moves over them), and where a loader has workers, the rest of the art
  // as work that goes on after home appears. A scene that asks for art not painted yet
  // paints it then, or waits for the worker painting it.
  static void RegisterLoadTasks();
  // The colour-blind marks on balls, walls and buttons (a desktop setting, on by default).
  static bool colourMarks();
  static void SetColourMarks(bool on);
};

}  // namespace content
