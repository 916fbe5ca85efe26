#pragma once
// Every sprite the game shows, drawn by code once and then shared. The opening loader runs
// PreparationSteps() one by one for honest progress; tests and headless runs call
// PrepareAll(). An accessor whose sprites are not drawn yet draws them on the spot, or
// waits for the thread already drawing them, so a scene loaded directly (or before the
// loader's later work is done) still finds its art whole. The steps may run on any thread;
// the other accessors (the sized walls and frames) are the main thread's alone.
#include <array>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <string>
#include <vector>

#include "content/art/Faces.h"
#include "content/art/Interface.h"
#include "content/art/Palette.h"
#include "content/art/Playfield.h"
#include "engine/render/Sprite.h"

namespace content::art {

using engine::SpritePtr;

// A ball face as the scenes build it: the face sprite on a child of the ball (same centre,
// same scale), one child per eye spot showing `eye`, then `overlay` (if any) above the eyes.
struct FaceDesign {
  int number = 0;
  std::string name;
  SpritePtr face;
  SpritePtr eye;
  SpritePtr overlay;  // may be null
  std::vector<EyeSpot> eyes;
};

class ArtLibrary {
 public:
  struct Step {
    std::string name;
    float weight;  // share of the whole work (all steps sum to 1), for the progress bar
    std::function<void()> run;
  };

  ArtLibrary();
  ArtLibrary(const ArtLibrary&) = delete;
  ArtLibrary& operator=(const ArtLibrary&) = delete;

  // The work in order, each step a few milliseconds; a step already done returns at once.
  std::vector<Step> PreparationSteps();
  // Runs every step, reporting progress from 0 to 1 on the calling thread after each (the
  // last report is 1). With threads > 1 the steps share that many workers (each step
  // writes only its own sprites); 0 picks the machine's core count, at most 8.
  void PrepareAll(const std::function<void(float)>& progress = {}, int threads = 0);
  bool prepared() const;
  // How a step's drawing runs, wherever it is asked for (a loader's worker or an accessor):
  // `draw` inside whatever the runner sets up around it (the prepared cache's entry for
  // that step, say). Set it before any step runs; by default a step just draws.
  using StepRunner = std::function<void(const std::string& step, const std::function<void()>& draw)>;
  void SetStepRunner(StepRunner runner);

  // Play field. code is a colour code (0..6; walls 0..5); marks adds the colour-blind marks.
  SpritePtr Ball(int code, bool marks = true);
  SpritePtr Wall(int code, bool marks = true);
  SpritePtr WallFrame();
  SpritePtr ColorButton(int code, bool marks = true);
  SpritePtr Marks(int code);  // the marks alone, kWallHeight square, for a child sprite
  // Walls and frames drawn to a size in metres, for walls whose transform would stretch the
  // prepared 1 x 0.3 ones out of shape: one sprite per wall code (index = code), drawn on
  // first request and cached by size (to the millimetre). Sizes above 64 m are refused.
  const std::array<SpritePtr, kWallCodeCount>& Walls(float width, float height, bool marks = true);
  SpritePtr Frame(float wallWidth, float wallHeight);
  // Faces 0..26.
  const FaceDesign& Face(int number);
  SpritePtr ParticleDot();
  SpritePtr ParticleShard();
  SpritePtr Background(Backdrop tone = Backdrop::play);
  SpritePtr BackgroundPattern();

  // Interface.
  SpritePtr LevelButton(LevelLook look);
  SpritePtr FaceButton(FaceLook look);
  SpritePtr PageSwitch(bool next, bool active);
  SpritePtr Star();       // gold
  SpritePtr StarBlank();  // white, to be tinted
  SpritePtr IconSprite(Icon icon);
  SpritePtr RoundButton(Tone tone);
  SpritePtr PillButton(Tone tone);
  SpritePtr Panel();
  SpritePtr BarTrack();
  SpritePtr BarFill();

  // Every prepared sprite (faces' parts included), preparing all first: for texture
  // preloading, the contact sheet and checks.
  std::vector<SpritePtr> AllSprites();

 private:
  enum Group {
    balls, walls, buttons, effects, backdrops, levelLooks, faceLooks, stars, icons, roundLooks, pillLooks, panels,
    groupCount
  };
  enum class Made { no, making, yes };
  void Ensure(Group group);
  void EnsureFace(int number);
  // Runs build once through the step runner, on the first thread to ask; a thread that asks
  // while another builds waits for it.
  void Once(Made& state, const std::string& step, const std::function<void()>& build);
  void Build(Group group);
  void BuildFace(int number);

  StepRunner runner_;
  mutable std::mutex mutex_;  // guards the states below, not the sprites they stand for
  std::condition_variable made_;
  std::array<Made, groupCount> built_{};
  std::array<Made, kFaceCount> faceBuilt_{};

  std::array<std::array<SpritePtr, kCodeCount>, 2> balls_, buttons_;  // [marks][code]
  std::array<std::array<SpritePtr, kWallCodeCount>, 2> walls_;
  std::array<SpritePtr, kCodeCount> marks_;
  SpritePtr frame_, dot_, shard_, pattern_;
  std::array<SpritePtr, 2> backdrops_;
  std::array<FaceDesign, kFaceCount> faces_;
  std::array<SpritePtr, static_cast<size_t>(LevelLook::count)> levelLooks_;
  std::array<SpritePtr, static_cast<size_t>(FaceLook::count)> faceLooks_;
  std::array<SpritePtr, 4> pageSwitches_;  // [next * 2 + active]
  SpritePtr star_, starBlank_, panel_, barTrack_, barFill_;
  std::array<SpritePtr, static_cast<size_t>(Icon::count)> icons_;
  std::array<SpritePtr, static_cast<size_t>(Tone::count)> roundButtons_, pillButtons_;
  std::map<std::tuple<int, int, bool>, std::array<SpritePtr, kWallCodeCount>> sizedWalls_;  // by mm, mm, marks
  std::map<std::pair<int, int>, SpritePtr> sizedFrames_;
};

// The process-wide library the scenes draw from.
ArtLibrary& Art();

// Sprites drawn to measure, not kept by the library: a wall and its frame at a size in metres
// (for walls whose scale would stretch the prepared ones too far).
SpritePtr MakeWall(int code, float width, float height, bool marks = true);
SpritePtr MakeFrame(float wallWidth, float wallHeight);

}  // namespace content::art
