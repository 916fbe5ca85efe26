#include "content/Assets.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "content/art/ArtCache.h"
#include "content/art/ArtLibrary.h"
#include "content/sound/SoundLibrary.h"
#include "state/PlayerSettings.h"
#include "engine/app/Application.h"
#include "engine/app/PreparedCache.h"
#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "flow/eye.h"
#include "menus/Face.h"

namespace content {

namespace {

using engine::AudioClipPtr;
using engine::GameObject;
using engine::SpritePtr;

// Draw order of the world, back to front.
namespace order {
constexpr int face = 6, eyes = 7, overlay = 8, particles = 30;
}

// The player's choice, which the settings screen may change between scenes.
bool& MarksSetting() { return PlayerSettings::Current().colourMarks; }

engine::PrefabPtr FaceTemplate(int number) {
  return engine::MakePrefab("Face " + std::to_string(number), [number](GameObject& root) {
    const art::FaceDesign& d = art::Art().Face(number);
    auto* face = root.AddComponent<engine::SpriteRenderer>();
    face->sprite = d.face;
    face->sortingOrder = order::face;
    root.AddComponent<Face>()->cost = art::FacePrice(number);
    for (size_t i = 0; i < d.eyes.size(); ++i) {
      auto* eye = engine::CreateGameObject("Eye", root.transform());
      eye->transform()->SetLocalPosition({d.eyes[i].at.x, d.eyes[i].at.y, 0});
      eye->transform()->SetLocalScale({d.eyes[i].scale, d.eyes[i].scale, 1});
      auto* sr = eye->AddComponent<engine::SpriteRenderer>();
      sr->sprite = d.eye;
      sr->sortingOrder = order::eyes;
      // The pupil keeps inside its white on a ball of scale 1: the reach is in metres, the
      // eye's limits are shares of its own scale.
      auto* look = eye->AddComponent<::eye>();
      look->xMax = look->yMax = d.eyes[i].reach / d.eyes[i].scale;
    }
    if (d.overlay) {
      auto* over = engine::CreateGameObject("Overlay", root.transform());
      auto* sr = over->AddComponent<engine::SpriteRenderer>();
      sr->sprite = d.overlay;
      sr->sortingOrder = order::overlay;
    }
  });
}

engine::PrefabPtr Explosion(const char* name, int burst, float speedMax, float lifetime) {
  return engine::MakePrefab(name, [burst, speedMax, lifetime](GameObject& root) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->emission.burstCount = burst;
    ps->main.startSpeedMin = speedMax * 0.3f;
    ps->main.startSpeedMax = speedMax;
    ps->main.startLifetime = lifetime;
    ps->particleSprite = art::Art().ParticleDot();
    ps->sortingOrder = order::particles;
  });
}

// Headless runs have no speaker: a clip there is its name, so tests can still see what
// played without paying for the synthesis in every test process.
AudioClipPtr Silent(const std::string& name) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  return c;
}

void FillWithoutArt(AssetsWithoutArt& a) {
  for (int f = 0; f < art::kFaceCount; ++f) a.faceTemplates.push_back(FaceTemplate(f));
  a.wallExplosion = Explosion("Wall explosion", 48, 6.0f, 0.8f);
  a.ballExplosion = Explosion("Ball explosion", 64, 7.0f, 1.0f);
  bool silent = engine::Application::isHeadless();
  sound::SoundLibrary& s = sound::SoundLibrary::Shared();
  auto clip = [&](const char* name, AudioClipPtr (sound::SoundLibrary::*get)()) {
    return silent ? Silent(name) : (s.*get)();
  };
  a.jumpSound = clip("jump", &sound::SoundLibrary::Jump);
  a.hitSound = clip("hit", &sound::SoundLibrary::Hit);
  a.cannonSound = clip("cannon", &sound::SoundLibrary::Cannon);
  a.winSound = clip("win", &sound::SoundLibrary::Win);
  a.loseSound = clip("lose", &sound::SoundLibrary::Lose);
  a.coinSound = clip("coin", &sound::SoundLibrary::Coin);
  a.unlockSound = clip("unlock", &sound::SoundLibrary::Unlock);
  a.buttonSound = clip("button", &sound::SoundLibrary::Button);
}

void Fill(Assets& a) {
  static_cast<AssetsWithoutArt&>(a) = AssetsWithoutArt::Get();
  art::ArtLibrary& art = art::Art();
  bool marks = MarksSetting();
  a.ballSprites.clear();
  a.wallSprites.clear();
  a.buttonSprites.clear();
  for (int c = 0; c <= 6; ++c) a.ballSprites.push_back(art.Ball(c, marks));
  for (int c = 0; c <= 5; ++c) a.wallSprites.push_back(art.Wall(c, marks));
  for (int c = 0; c <= 6; ++c) a.buttonSprites.push_back(art.ColorButton(c, marks));
  a.wallFrame = art.WallFrame();
  a.background = art.Background(art::Backdrop::play);
  a.particleDot = art.ParticleDot();
  a.particleShard = art.ParticleShard();
  a.star = art.StarBlank();
  a.starGold = art.Star();
  a.coin = art.IconSprite(art::Icon::coin);
  a.video = art.IconSprite(art::Icon::video);
  a.close = art.IconSprite(art::Icon::close);
  a.soundOn = art.IconSprite(art::Icon::soundOn);
  a.soundOff = art.IconSprite(art::Icon::soundOff);
  a.back = art.IconSprite(art::Icon::back);
  a.next = art.IconSprite(art::Icon::next);
  a.previous = art.IconSprite(art::Icon::previous);
  a.home = art.IconSprite(art::Icon::home);
  a.pause = art.IconSprite(art::Icon::pause);
  a.play = art.IconSprite(art::Icon::play);
  a.levelPlayable = art.LevelButton(art::LevelLook::playable);
  a.levelLocked = art.LevelButton(art::LevelLook::locked);
  a.levelSelected = art.LevelButton(art::LevelLook::current);
  a.facePlayable = art.FaceButton(art::FaceLook::owned);
  a.faceLocked = art.FaceButton(art::FaceLook::locked);
  a.faceSelected = art.FaceButton(art::FaceLook::selected);
  a.panel = art.Panel();
  a.buttonWide = art.PillButton(art::Tone::green);
}

constexpr const char* kMenuMusic = "music-menu";
// A song's making where the main thread does it (a browser page): this much between two
// frames, so no frame waits long for it.
constexpr double kSongSliceSeconds = 0.004;

// Makes a song after the load: whole on a worker, in slices on the main thread.
void MakeSongLater(const std::string& name) {
  engine::SceneManager::AddBackgroundSlices("sound: " + name,
                                            sound::SoundLibrary::Shared().MakeInSlices(name, kSongSliceSeconds));
}

// The menu music's making, asked for once per process: by the loader, or by the first
// scene that wants the clip when no loader ran.
void MakeMenuMusicSoon() {
  static bool asked = false;
  if (std::exchange(asked, true)) return;
  MakeSongLater(kMenuMusic);
}

// An art step through the prepared cache, if the program keeps one: its entry is keyed by
// the marks setting it is painted under.
void RunArtStep(const std::string& step, const std::function<void()>& draw) {
  if (!engine::PreparedCache::isOpen()) return draw();
  art::CachedPaintings cached("art-" + step, MarksSetting() ? "marks" : "no marks");
  draw();
  cached.Save();
}

// The art steps whose sprites home shows (its backdrop, the ball, its plates and icons),
// which home waits for; the face on its ball is painted as home is built. The rest is
// painted after home appears: the cards home opens take the panel and bars when shown.
bool HomeShows(const std::string& step) {
  static const char* const kSteps[] = {"balls", "backdrops", "icons", "round buttons", "pill buttons"};
  return std::find(std::begin(kSteps), std::end(kSteps), step) != std::end(kSteps);
}

struct Cache {
  Assets assets;
  bool filled = false;
  bool marks = true;
};
Cache& TheCache() {
  static Cache c;
  return c;
}

}  // namespace

const AssetsWithoutArt& AssetsWithoutArt::Get() {
  static const AssetsWithoutArt assets = [] {
    AssetsWithoutArt a;
    FillWithoutArt(a);
    return a;
  }();
  return assets;
}

const Assets& Assets::Get() {
  Cache& c = TheCache();
  if (!c.filled || c.marks != MarksSetting()) {
    c.marks = MarksSetting();
    Fill(c.assets);
    c.filled = true;
  }
  return c.assets;
}

void Assets::RegisterLoadTasks() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  art::Art().SetStepRunner(RunArtStep);
  // Each art step paints only its own sprites and each sound step makes only its own clip;
  // whoever else asks for one waits for it: they run on worker threads. Home waits only for
  // its own art where the loader has workers to paint the rest after it; without them
  // (headless runs, a browser page) every step stays on the loader's bar.
  const bool later = engine::SceneManager::HasWorkers();
  std::vector<art::ArtLibrary::Step> homeArt;
  std::vector<art::ArtLibrary::Step> afterHome;
  for (auto& step : art::Art().PreparationSteps())
    (later && !HomeShows(step.name) ? afterHome : homeArt).push_back(std::move(step));
  // Longest first, so the workers end together rather than one waiting on the last long step.
  if (later)
    std::stable_sort(homeArt.begin(), homeArt.end(), [](const auto& a, const auto& b) { return a.weight > b.weight; });
  for (auto& step : homeArt) engine::SceneManager::AddLoadTask("art: " + step.name, step.run, step.weight, true);
  std::vector<std::string> musics;
  bool menuMusic = false;
  if (!engine::Application::isHeadless()) {
    // Sound weights sum to 1 like the art's; synthesis costs about as much as drawing.
    for (auto& step : sound::SoundLibrary::Shared().PreparationSteps()) {
      // Music holds no load up: the menu's starts as soon as it is made (early in the
      // work that goes on after home shows), play's is not heard before home.
      if (step.name == kMenuMusic)
        menuMusic = true;
      else if (step.name.starts_with("music-"))
        musics.push_back(step.name);
      else
        engine::SceneManager::AddLoadTask("sound: " + step.name, step.run, static_cast<float>(step.weight), true);
    }
  }
  // The panel and bars first: home's cards open on them. Then the menu's music, which is
  // made alone (a song's scratch beside a painting's would raise the peak), then the next
  // scenes' art, then play's music, which is not heard as soon.
  auto cards = std::stable_partition(afterHome.begin(), afterHome.end(), [](const auto& s) { return s.name == "panel and bars"; });
  for (auto it = afterHome.begin(); it != cards; ++it) engine::SceneManager::AddBackgroundTask("art: " + it->name, it->run);
  if (menuMusic) MakeMenuMusicSoon();
  for (auto it = cards; it != afterHome.end(); ++it) engine::SceneManager::AddBackgroundTask("art: " + it->name, it->run);
  for (const std::string& name : musics) MakeSongLater(name);
  // On the main thread, after all of the above.
  engine::SceneManager::AddLoadTask("assets", [] { AssetsWithoutArt::Get(); }, 0.01f);
}

engine::AudioClipPtr Assets::MenuMusicIfReady() {
  if (engine::Application::isHeadless()) {
    static const AudioClipPtr silent = Silent(kMenuMusic);
    return silent;
  }
  sound::SoundLibrary& library = sound::SoundLibrary::Shared();
  if (AudioClipPtr clip = library.Ready(kMenuMusic)) return clip;
  // Made once and let go since (play's scenes do not hold it): read back from the cache.
  if (library.IsPrepared(kMenuMusic)) return library.MenuMusic();
  MakeMenuMusicSoon();
  return nullptr;
}

std::vector<std::function<engine::AudioClipPtr()>> Assets::InGameMusics() {
  std::vector<std::function<AudioClipPtr()>> tracks;
  const bool silent = engine::Application::isHeadless();
  for (size_t i = 0; i < sound::SoundLibrary::InGameMusicCount(); ++i) {
    if (silent) {
      tracks.push_back([clip = Silent("music-game-" + std::to_string(i + 1))] { return clip; });
    } else {
      tracks.push_back([i] { return sound::SoundLibrary::Shared().InGameMusic(i); });
    }
  }
  return tracks;
}

bool Assets::colourMarks() { return MarksSetting(); }
void Assets::SetColourMarks(bool on) { MarksSetting() = on; }

}  // namespace content
