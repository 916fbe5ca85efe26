#include "content/Replays.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "content/scenes/ReplayScreen.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Letterbox.h"
#include "menus/ReplayControls.h"
#include "state/AtomicFile.h"
#include "state/Game.h"
#include "state/PlayerSettings.h"
#include "state/SaveStore.h"
#include "state/SceneIndex.h"

namespace content {

namespace {

bool IsPlay(int buildIndex) { return buildIndex >= SceneIndex::firstPlay; }

bool Same(const engine::CanvasArea& a, const engine::CanvasArea& b) {
  return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}

// The progress a play scene reads, as it stands once the scene is built (a first scene's
// build is where the Game loads it from the store).
void NoteProgress(Replay& r) {
  r.colorMode = Game::colorMode;
  r.gameMode = Game::gameMode;
  r.currentLevel = Game::currentLevel();
  r.coins = Game::coins();
  r.face = Game::currentFace();
  const auto at = [](const auto& v, int i) { return i >= 0 && static_cast<size_t>(i) < v.size() ? v[i] : 0; };
  r.records = Game::highestScore;
  r.stars = at(Game::stars, r.scene - Game::startNoramlSceneNo);
  r.firstTimeNormal = Game::isFirstTimeNormal;
  r.firstTimeEndless = Game::isFirstTimeEndless;
  r.tipsShown = Game::modeTipsShown;
}

void PutProgress(const Replay& r) {
  Game::colorMode = r.colorMode;
  Game::gameMode = r.gameMode;
  Game::currentLevel(r.currentLevel);
  Game::coins(r.coins);
  Game::currentFace(r.face);
  for (size_t i = 0; i < r.records.size() && i < Game::highestScore.size(); ++i) Game::highestScore[i] = r.records[i];
  // The stars of the level played, which a win reads (a repeat win pays less).
  const int level = r.scene - Game::startNoramlSceneNo;
  if (level >= 1 && static_cast<size_t>(level) < Game::stars.size()) Game::stars[level] = r.stars;
  Game::isFirstTimeNormal = r.firstTimeNormal;
  Game::isFirstTimeEndless = r.firstTimeEndless;
  for (size_t i = 0; i < r.tipsShown.size() && i < Game::modeTipsShown.size(); ++i)
    Game::modeTipsShown[i] = r.tipsShown[i];
}

struct Recorder {
  bool installed = false;
  std::optional<Replay> run;  // being recorded
  bool progressNoted = false;
  engine::CanvasArea visible, safe;  // the screen's shape last noted
  std::unique_ptr<Replay> last;
  SceneOptions options;  // the switches the scenes were registered with
};
Recorder& R() {
  static Recorder r;
  return r;
}

// What the replay put aside, to give back at its end.
struct Kept {
  PlayerSettings settings;
  int colorMode, gameMode, currentLevel, coins, face, sliderColorMode;
  long long score;
  std::vector<long long> highestScore;
  std::vector<int> stars;
  bool firstTimeNormal, firstTimeEndless;
  std::vector<bool> tipsShown;
};
struct Player {
  std::unique_ptr<Replay> replay;
  size_t next = 0;
  std::optional<Kept> kept;
  engine::Ref<engine::GameObject> controls;
  std::unique_ptr<Replay> requested;
  // The screen's shape as the run saw it now: every frame lays out on it, whatever shape
  // the window playing it has (the run's presses land where its player's did).
  engine::CanvasArea visible, safe;
};
Player& P() {
  static Player p;
  return p;
}

const char* const kEndlessNames[] = {"jump", "in-box", "cannon", "fall"};

// Keeps a finished run when it beats the one kept. Written at once: a few kilobytes, as the
// result shows, and on the disk before the player can leave.
void KeepIfBest(const Replay& run) {
  if (!run.won() && run.outcome.rfind("lost", 0) != 0) return;  // cut short
  // The copy of the game that owns the data directory keeps the best runs; a second copy,
  // which holds back even its saves, keeps none.
  if (SaveStore::heldForAnotherCopy()) return;
  Replay kept;
  if (ReadBestRun(run.scene, &kept) && !run.BetterThan(kept)) return;
  const std::string bytes = EncodeReplay(run);
  if (bytes.size() > kMaxBestRunBytes) return;
  const std::string path = BestRunPath(run.scene);
  // A write cut short by a crash leaves a temporary no live writer holds.
  state::RemoveStaleTemporaries(path.substr(0, path.rfind('/')));
  std::string why;
  if (!WriteReplay(path, run, &why)) {
    engine::Debug::LogWarning("The best run of scene " + std::to_string(run.scene) + " was not kept: " + why);
    return;
  }
  engine::Application::FlushPersistentData();
}

void Finish() {
  Recorder& r = R();
  if (!r.run) return;
  r.run->outcome = DescribeOutcome();
  r.run->score = Game::score;
  r.last = std::make_unique<Replay>(std::move(*r.run));
  r.run.reset();
  KeepIfBest(*r.last);
}

void BeforeLoad(int buildIndex) {
  Recorder& r = R();
  Finish();  // a run left for another scene ends here
  if (!IsPlay(buildIndex) || P().replay) return;
  Replay run;
  run.build = ReplayBuildIdentity();
  run.scene = buildIndex;
  const engine::Random::State random = engine::Random::GetState();
  run.seed = random.seed;
  run.draws = random.draws;
  run.frameCount = engine::Time::frameCount;
  run.time = engine::Time::time;
  run.unscaledTime = engine::Time::unscaledTime;
  run.timeScale = engine::Time::timeScale;
  run.accumulator = engine::Engine::Get().fixedAccumulator();
  run.held = engine::Input::held();
  const PlayerSettings& s = PlayerSettings::Current();
  run.colourKeys = s.colourKeys;
  run.leftHanded = s.leftHanded;
  run.tapMixing = static_cast<int>(s.tapMixing);
  run.colourMarks = s.colourMarks;
  run.reducedMotion = s.reducedMotion;
  run.autoplay = r.options.autoplay;
  run.autostart = r.options.autostart;
  run.ads = r.options.ads;
  r.visible = run.visible = engine::ScreenArea::visible();
  r.safe = run.safe = engine::ScreenArea::safe();
  r.run = std::move(run);
  r.progressNoted = false;
}

// After the frame's input took effect (the interface's presses included): the run's frame.
void NoteFrame() {
  Recorder& r = R();
  if (!r.run) return;
  if (!r.progressNoted) {
    NoteProgress(*r.run);
    r.progressNoted = true;
  }
  Replay::Frame f;
  f.dt = engine::Time::unscaledDeltaTime;
  f.events = engine::Input::frameEvents();
  if (!Same(engine::ScreenArea::visible(), r.visible) || !Same(engine::ScreenArea::safe(), r.safe)) {
    f.screenChanged = true;
    r.visible = f.visible = engine::ScreenArea::visible();
    r.safe = f.safe = engine::ScreenArea::safe();
  }
  r.run->frames.push_back(std::move(f));
}

// Once the frame's play is done: a run whose result shows ends with this frame.
void NoteResult() {
  // Asked every frame: whether a result shows, without making the outcome's line.
  if (R().run && ResultShown()) Finish();
}

void ResetReplays() {
  R().run.reset();
  R().last.reset();
  P().replay.reset();
  P().kept.reset();
  P().requested.reset();
  P().controls = {};
  P().next = 0;
  SaveStore::discardSaves = false;
}
const engine::StaticsReset resetReplays(ResetReplays);

}  // namespace

void NoteSceneOptions(const SceneOptions& options) { R().options = options; }

void RecordRuns() {
  Recorder& r = R();
  if (r.installed) return;
  r.installed = true;
  engine::SceneManager::beforeLoad = BeforeLoad;
  // After the engine's own input systems, which were registered first; and after the
  // frame's updates, where a result shows.
  engine::Engine::Get().AddSystem(engine::Engine::Phase::Input, [](float) { NoteFrame(); });
  engine::Engine::Get().AddSystem(engine::Engine::Phase::Advance, [](float) { NoteResult(); });
}

const Replay* LastRun() { return R().last.get(); }

std::string BestRunPath(int buildIndex) {
  const std::string dir = engine::Application::persistentDataPath() + "/replays/";
  if (SceneIndex::IsEndless(buildIndex)) return dir + "best-endless-" + kEndlessNames[buildIndex - SceneIndex::endlessJump] + ".hbr";
  char name[32];
  std::snprintf(name, sizeof name, "best-level-%02d.hbr", buildIndex - SceneIndex::firstLevel + 1);
  return dir + name;
}

bool ReadBestRun(int buildIndex, Replay* out) {
  if (!IsPlay(buildIndex)) return false;
  Replay r;
  if (ReadReplay(BestRunPath(buildIndex), &r) != ReplayRead::ok || r.scene != buildIndex) return false;
  *out = std::move(r);
  return true;
}
void FinishRun() { Finish(); }

bool StartReplay(const Replay& replay, std::string* why) {
  if (!engine::SceneManager::HasScene(replay.scene)) {
    if (why) *why = "its scene " + std::to_string(replay.scene) + " is not in this build";
    return false;
  }
  EndReplay();
  Player& p = P();
  p.replay = std::make_unique<Replay>(replay);
  p.next = 0;
  // Nothing the replay plays is kept: the player's own progress and settings wait aside.
  SaveStore::discardSaves = true;
  p.kept = Kept{PlayerSettings::Current(), Game::colorMode, Game::gameMode, Game::currentLevel(), Game::coins(),
                Game::currentFace(), Game::sliderColorMode(), Game::score, Game::highestScore, Game::stars,
                Game::isFirstTimeNormal, Game::isFirstTimeEndless, Game::modeTipsShown};
  // The scene is built where the Game already is, as it was when the run was recorded: a
  // process that has none yet builds the scene once to make it.
  if (!engine::FindFirst<Game>()) engine::SceneManager::LoadSceneNow(replay.scene);
  R().run.reset();
  p.controls = engine::Ref<engine::GameObject>(BuildReplayControls());

  RegisterScenes(SceneOptions{replay.autoplay, replay.autostart, replay.ads});
  PlayerSettings& s = PlayerSettings::Current();
  s.colourKeys = replay.colourKeys;
  s.leftHanded = replay.leftHanded;
  s.tapMixing = static_cast<PlayerSettings::TapMixing>(replay.tapMixing);
  s.colourMarks = replay.colourMarks;
  s.reducedMotion = replay.reducedMotion;
  PutProgress(replay);
  engine::Random::SetState({replay.seed, replay.draws});
  engine::Time::frameCount = replay.frameCount;
  engine::Time::time = replay.time;
  engine::Time::unscaledTime = replay.unscaledTime;
  engine::Time::timeScale = replay.timeScale;
  engine::Engine::Get().SetFixedAccumulator(replay.accumulator);
  engine::Input::TakeQueued();
  engine::Input::SetHeld(replay.held);
  p.visible = replay.visible;
  p.safe = replay.safe;
  engine::ScreenArea::Set(p.visible, p.safe);
  engine::SceneManager::LoadSceneNow(replay.scene);
  return true;
}

bool ReplayPlaying() { return P().replay != nullptr; }
const Replay* PlayingReplay() { return P().replay.get(); }
size_t ReplayFramesPlayed() { return P().next; }

bool StepReplay() {
  Player& p = P();
  if (!p.replay || p.next >= p.replay->frames.size()) return false;
  const Replay::Frame& f = p.replay->frames[p.next++];
  if (f.screenChanged) {
    p.visible = f.visible;
    p.safe = f.safe;
  }
  engine::ScreenArea::Set(p.visible, p.safe);
  for (const engine::InputEvent& e : f.events) engine::Input::Queue(e);
  engine::Engine::Get().Frame(f.dt);
  return true;
}

void EndReplay() {
  Player& p = P();
  if (!p.replay) return;
  if (p.kept) {
    const Kept& k = *p.kept;
    PlayerSettings::Current() = k.settings;
    Game::colorMode = k.colorMode;
    Game::gameMode = k.gameMode;
    Game::currentLevel(k.currentLevel);
    Game::coins(k.coins);
    Game::currentFace(k.face);
    Game::sliderColorMode(k.sliderColorMode);
    Game::score = k.score;
    Game::highestScore = k.highestScore;
    Game::stars = k.stars;
    Game::isFirstTimeNormal = k.firstTimeNormal;
    Game::isFirstTimeEndless = k.firstTimeEndless;
    Game::modeTipsShown = k.tipsShown;
  }
  RegisterScenes(R().options);
  SaveStore::discardSaves = false;
  if (engine::GameObject* controls = p.controls.get()) engine::Destroy(controls);
  p.replay.reset();
  p.kept.reset();
  p.next = 0;
}

void RequestReplay(const Replay& replay) { P().requested = std::make_unique<Replay>(replay); }

bool PlayReplayFrame() {
  Player& p = P();
  if (p.requested) {
    const std::unique_ptr<Replay> asked = std::move(p.requested);
    std::string why;
    if (!StartReplay(*asked, &why)) engine::Debug::LogWarning("The replay does not play: " + why);
  }
  if (!p.replay) return false;
  std::vector<engine::InputEvent> own = engine::Input::TakeQueued();
  ReplayControls* controls = p.controls ? p.controls->GetComponent<ReplayControls>() : nullptr;
  if (controls) controls->Take(own);
  if (controls && controls->exitAsked) {
    // Straight to the select screen of the run's kind, with the player's progress back: no
    // frame of the replay's scene runs on it (a result's tally would pay into it).
    const int back = SceneIndex::IsEndless(p.replay->scene) ? SceneIndex::endlessSelect : SceneIndex::normalSelect;
    EndReplay();
    engine::SceneManager::LoadSceneNow(back);
    return true;
  }
  const int steps = controls ? controls->FramesToStep() : 1;
  for (int i = 0; i < steps; ++i) {
    if (!StepReplay()) break;
    if (controls) controls->NoteFrame();
  }
  if (controls) {
    controls->ended = p.next >= p.replay->frames.size();
    controls->Show();
  }
  return true;
}

}  // namespace content
