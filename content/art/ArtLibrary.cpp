/*
 * Makes the game's sprites and hands them out, painting each group of related ones, or each face,
 * at most once successfully. An accessor checks its index, then goes through Ensure or EnsureFace
 * to Once, which runs Build or BuildFace, inside the step runner if one is set, and lets other
 * callers of the same group wait. PreparationSteps wraps those same calls with weights, so a
 * loader or PrepareAll can do the work early and later requests find it done. The state flags are
 * guarded by mutex_; the sprite members are written by the thread that is making their group and
 * read once its flag says yes. Walls and frames of other sizes are kept in maps outside this
 * scheme.
 */
#include "content/art/ArtLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace content::art {

namespace {

// Indexed by colour code; walls use the same list, so kWallCodeCount must not exceed kCodeCount.
// The names become part of the sprite names, which a cache entry compares: renaming one has its
// picture painted anew.
constexpr const char* kCodeNames[kCodeCount] = {"red", "yellow", "blue", "orange", "purple", "green", "white"};

// Throws before the value is used as an index. With a count of 7, the value 7 gives "colour code 7
// is outside 0..6".
void CheckRange(const char* what, int value, int count) {
  if (value < 0 || value >= count)
    throw std::out_of_range(std::string(what) + " " + std::to_string(value) + " is outside 0.." +
                            std::to_string(count - 1));
}

// paint is a callable returning the Canvas, so the painting can wait until it is needed.
template <class Paint>
SpritePtr Make(std::string name, Paint paint, bool dither = false) {
  return Painted(std::move(name), std::move(paint), dither);
}
// The same for art drawn at most at its design size and shown whole (no plate is cut from
// it): a window smaller than the design keeps only the smaller texels its textures need.
template <class Paint>
SpritePtr MakeShown(std::string name, Paint paint) {
  return Painted(std::move(name), std::move(paint), false, Held::texels);
}

// Keeps the two versions of a picture apart by name: "ball/red" and "ball/red+marks".
std::string Marked(std::string name, bool marks) { return marks ? name + "+marks" : name; }

// Shared by EnsureFace and PreparationSteps, so the runner and the loader know a face's step by
// the same name.
std::string FaceStep(int number) { return "face " + std::to_string(number); }

}  // namespace

ArtLibrary::ArtLibrary() = default;

ArtLibrary& Art() {
  static ArtLibrary library;
  return library;
}

// Fills one group's members, and is reached through Ensure so that two threads do not fill them
// together. The order of the paintings within a group matters to a cached step: its entry is
// matched by position, and from the first picture that differs on, the rest is painted again.
void ArtLibrary::Build(Group group) {
  switch (group) {
    case balls:
      // m is 0 without marks and 1 with them, which is how the accessors index these arrays with
      // their bool.
      for (int m = 0; m < 2; ++m)
        for (int code = 0; code < kCodeCount; ++code)
          balls_[m][code] = MakeShown(Marked(std::string("ball/") + kCodeNames[code], m), [=] { return PaintBall(code, m); });
      break;
    case walls:
      for (int m = 0; m < 2; ++m)
        for (int code = 0; code < kWallCodeCount; ++code)
          walls_[m][code] = MakeShown(Marked(std::string("wall/") + kCodeNames[code], m),
                                 [=] { return PaintWall(code, kWallWidth, kWallHeight, m); });
      // The frame and the marks belong to the walls' group, so WallFrame() and Marks() have to
      // ensure walls.
      frame_ = MakeShown("wall/frame", [=] { return PaintFrame(kWallWidth, kWallHeight); });
      for (int code = 0; code < kCodeCount; ++code)
        marks_[code] = MakeShown(std::string("marks/") + kCodeNames[code], [=] { return PaintMarks(code, kWallHeight); });
      break;
    case buttons:
      for (int m = 0; m < 2; ++m)
        for (int code = 0; code < kCodeCount; ++code)
          buttons_[m][code] =
              MakeShown(Marked(std::string("colour-button/") + kCodeNames[code], m), [=] { return PaintColorButton(code, m); });
      break;
    case effects:
      dot_ = Make("particle/dot", [=] { return PaintParticleDot(); });
      shard_ = Make("particle/shard", [=] { return PaintParticleShard(); });
      break;
    case backdrops:
      // Slot 0 is play and slot 1 menu, because Background() indexes with the result of tone ==
      // menu. These two are painted with dithering on, the pattern without.
      backdrops_[0] = Make("backdrop/play", [=] { return PaintBackdrop(Backdrop::play); }, true);
      backdrops_[1] = Make("backdrop/menu", [=] { return PaintBackdrop(Backdrop::menu); }, true);
      pattern_ = Make("backdrop/pattern", [=] { return PaintBackdropPattern(); });
      break;
    case levelLooks: {
      // Must stay in the order of LevelLook, since the loop casts its index to that type; a new
      // look needs a name here too.
      const char* names[] = {"level-button/playable", "level-button/locked", "level-button/current"};
      for (int i = 0; i < static_cast<int>(LevelLook::count); ++i)
        levelLooks_[i] = Make(names[i], [=] { return PaintLevelButton(static_cast<LevelLook>(i)); });
      // The index is next * 2 + active, as in PageSwitch(): 0 is "previous-grey", 1 "previous", 2
      // "next-grey" and 3 "next".
      for (int i = 0; i < 4; ++i)
        pageSwitches_[i] = Make(std::string("page-switch/") + (i / 2 ? "next" : "previous") + (i % 2 ? "" : "-grey"),
                                [=] { return PaintPageSwitch(i / 2, i % 2); });
      break;
    }
    case faceLooks: {
      const char* names[] = {"face-button/owned", "face-button/locked", "face-button/selected"};
      for (int i = 0; i < static_cast<int>(FaceLook::count); ++i)
        faceLooks_[i] = Make(names[i], [=] { return PaintFaceButton(static_cast<FaceLook>(i)); });
      break;
    }
    case stars:
      star_ = Make("star/gold", [=] { return PaintStar(true); });
      starBlank_ = Make("star/blank", [=] { return PaintStar(false); });
      break;
    case icons: {
      const char* names[] = {"sound-on", "sound-off", "back",    "next",  "previous", "home",
                             "pause",    "play",      "coin",    "video", "close",    "restart",
                             "lock",     "check",     "levels",  "endless", "store"};
      // Catches an icon added without a name, but not two names in the wrong order.
      static_assert(std::size(names) == static_cast<size_t>(Icon::count));
      for (int i = 0; i < static_cast<int>(Icon::count); ++i)
        icons_[i] = MakeShown(std::string("icon/") + names[i], [=] { return PaintIcon(static_cast<Icon>(i)); });
      break;
    }
    // Both groups share the tone names and the loop, but a call fills only the array of the group
    // asked for. These sprites are described as plates, so they go through Make and not MakeShown.
    case roundLooks:
    case pillLooks: {
      const char* names[] = {"green", "blue", "orange", "pink", "violet", "grey"};
      static_assert(std::size(names) == static_cast<size_t>(Tone::count));
      for (int i = 0; i < static_cast<int>(Tone::count); ++i) {
        if (group == roundLooks) {
          roundButtons_[i] = Make(std::string("button/round-") + names[i], [=] { return PaintRoundButton(static_cast<Tone>(i)); });
          DescribePlate(roundButtons_[i], RoundButtonPlate());
        } else {
          pillButtons_[i] = Make(std::string("button/pill-") + names[i], [=] { return PaintPillButton(static_cast<Tone>(i)); });
          DescribePlate(pillButtons_[i], PillButtonPlate());
        }
      }
      break;
    }
    case panels:
      panel_ = Make("panel", [=] { return PaintPanel(); });
      barTrack_ = Make("bar/track", [=] { return PaintBar(false); });
      barFill_ = Make("bar/fill", [=] { return PaintBar(true); });
      DescribePlate(panel_, PanelPlate());
      DescribePlate(barTrack_, BarPlate(false));
      DescribePlate(barFill_, BarPlate(true));
      break;
    case groupCount: break;
  }
}

// The steps' names, by group: a step's cache entry is named after it.
constexpr const char* kGroupSteps[] = {"balls", "walls", "colour buttons", "effects", "backdrops", "level buttons",
                                       "face buttons", "stars", "icons", "round buttons", "pill buttons",
                                       "panel and bars"};

// Once reads runner_ without the lock, so it has to be set before any step can run. The runner
// must call the build it is given: when it returns normally the step counts as made.
void ArtLibrary::SetStepRunner(StepRunner runner) { runner_ = std::move(runner); }

// Takes state from no through making to yes. Only the caller that moves it to making builds; the
// others wait and then either return or, after a failure, try themselves.
void ArtLibrary::Once(Made& state, const std::string& step, const std::function<void()>& build) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // A build that asked for its own group would wait here for itself forever, so Build and
    // BuildFace must not call their own accessors.
    made_.wait(lock, [&] { return state != Made::making; });
    if (state == Made::yes) return;
    // Claimed under the lock, which is then released, so that other groups can be built at the
    // same time and a slow painting does not hold up every accessor.
    state = Made::making;
  }
  try {
    if (runner_)
      runner_(step, build);
    else
      build();
  } catch (...) {
    // Back to no before the waiters wake, so one of them can take over; left at making, they would
    // never return. This caller gets the exception.
    std::lock_guard<std::mutex> lock(mutex_);
    state = Made::no;
    made_.notify_all();
    throw;
  }
  // Setting yes under the mutex is also what makes the new sprites visible to a thread that later
  // reads yes under it.
  std::lock_guard<std::mutex> lock(mutex_);
  state = Made::yes;
  // One condition variable serves all groups and faces, so everyone is woken and each checks its
  // own state.
  made_.notify_all();
}

void ArtLibrary::Ensure(Group group) {
  // Checks the number of names only; their order must follow Group by hand.
  static_assert(std::size(kGroupSteps) == groupCount);
  Once(built_[group], kGroupSteps[group], [this, group] { Build(group); });
}

void ArtLibrary::EnsureFace(int number) {
  // Has to come before faceBuilt_ is indexed.
  CheckRange("face number", number, kFaceCount);
  Once(faceBuilt_[number], FaceStep(number), [this, number] { BuildFace(number); });
}

void ArtLibrary::BuildFace(int number) {
  // One painting gives all the face's layers; on demand it runs size-only here, and each
  // layer paints it again for its own pixels when they are asked for. Through a cache it
  // runs size-only too, and for real once, should the cache lack a layer.
  const bool cached = CachingPaintings();
  // An active cache takes precedence over painting on demand.
  const bool onDemand = PaintOnDemand() && !cached;
  // Called on the spot, so that the size-only mode ends with the lambda and cannot reach the real
  // paintings below. The face's name and eyes are taken from this run even when it only measures.
  FacePaint paint = [&] {
    std::optional<SizeOnly> measuring;
    if (onDemand || cached) measuring.emplace();
    return PaintFace(number);
  }();
  // Filled by the first layer the cache lacks and reused by the next ones, so a face with three
  // missing layers is painted once, not three times.
  std::optional<FacePaint> whole;
  // Picks one of three ways: from the cache, painted now, or painted later. The paint callback
  // refers to locals of BuildFace, which works because the cache calls it before returning; the
  // repaint callbacks outlive this call and therefore capture only the number.
  auto layer = [&](std::string name, const Canvas& painted, std::function<Canvas()> repaint, auto pick) {
    if (cached)
      return CachedPainting(
          std::move(name), painted,
          [&] {
            if (!whole) whole = PaintFace(number);
            return pick(*whole).ToImage();
          },
          std::move(repaint), false, Held::texels);
    if (!onDemand) return PaintedNow(std::move(name), painted, std::move(repaint), false, Held::texels);
    return PaintLater(std::move(name), painted, std::move(repaint));
  };
  const std::string base = "face/" + std::to_string(number);
  FaceDesign& d = faces_[number];
  d.number = number;
  d.name = paint.name;
  d.face = layer(base, paint.face, [number] { return PaintFace(number).face; },
                 [](const FacePaint& f) -> const Canvas& { return f.face; });
  d.eye = layer(base + "/eye", paint.eye, [number] { return PaintFace(number).eye; },
                [](const FacePaint& f) -> const Canvas& { return f.eye; });
  // Not every face has an overlay. The callbacks dereference it unchecked, which holds because
  // they are made only when this painting has one.
  d.overlay = paint.overlay ? layer(base + "/overlay", *paint.overlay, [number] { return *PaintFace(number).overlay; },
                                    [](const FacePaint& f) -> const Canvas& { return *f.overlay; })
                            : nullptr;
  d.eyes = std::move(paint.eyes);
}

// Each step only calls Ensure or EnsureFace, so steps may run in any order, on several threads, or
// twice. A new group must be listed here as well, or PrepareAll() leaves it unmade.
std::vector<ArtLibrary::Step> ArtLibrary::PreparationSteps() {
  // Weights start as each step's measured milliseconds on one core (bench/art_prepare) and
  // are scaled to sum to 1, like the sound library's, so a loader can mix both.
  std::vector<Step> steps;
  auto group = [&](float weight, Group g) { steps.push_back({kGroupSteps[g], weight, [this, g] { Ensure(g); }}); };
  group(17, balls);
  group(7.5f, walls);
  group(42, buttons);
  for (int n = 0; n < kFaceCount; ++n) steps.push_back({FaceStep(n), 3, [this, n] { EnsureFace(n); }});
  group(0.3f, effects);
  group(29, backdrops);
  group(37, levelLooks);
  group(50, faceLooks);
  group(5.5f, stars);
  group(29, icons);
  group(18, roundLooks);
  group(40, pillLooks);
  group(34, panels);
  // With ten faces, say, the weights sum to 309.3 + 30 = 339.3, and the colour buttons' 42 becomes
  // about 0.124.
  float total = 0;
  for (const Step& s : steps) total += s.weight;
  for (Step& s : steps) s.weight /= total;
  return steps;
}

// Runs every step and reports progress on the calling thread. On one thread a failing step ends
// the run at once; on several, the remaining steps still run and the first failure is thrown at
// the end.
void ArtLibrary::PrepareAll(const std::function<void(float)>& progress, int threads) {
  const std::vector<Step> steps = PreparationSteps();
  float total = 0, done = 0;
  for (const Step& s : steps) total += s.weight;
  // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into one
  // thread.
  if (threads <= 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  threads = std::min<int>(threads, static_cast<int>(steps.size()));

  if (threads <= 1) {
    for (size_t i = 0; i < steps.size(); ++i) {
      steps[i].run();
      done += steps[i].weight;
      // The last report is exactly 1, whatever rounding the sum has gathered.
      if (progress) progress(i + 1 == steps.size() ? 1.0f : done / total);
    }
    return;
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<size_t> nextStep{0};
  std::vector<float> finished;  // weights of the finished steps, in the order they finished
  std::exception_ptr failure;
  auto work = [&] {
    // The atomic increment gives each index to one worker; a worker stops when it draws one past
    // the end.
    for (size_t i; (i = nextStep++) < steps.size();) {
      std::exception_ptr error;
      try {
        steps[i].run();
      } catch (...) {
        // An exception leaving a thread's function would end the program, so it is carried to the
        // caller instead.
        error = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(mutex);
      if (error && !failure) failure = error;
      // Failed steps are counted too, or the reporting loop below would wait forever for the
      // missing one.
      finished.push_back(steps[i].weight);
      changed.notify_one();
    }
  };
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) workers.emplace_back(work);
  {
    // One report per finished step, as on one thread.
    std::unique_lock<std::mutex> lock(mutex);
    for (size_t reported = 0; reported < steps.size();) {
      changed.wait(lock, [&] { return finished.size() > reported; });
      // Several steps may finish during one progress call; each still gets its own report.
      while (reported < finished.size()) {
        done += finished[reported++];
        const float value = reported == steps.size() ? 1.0f : std::min(done / total, 1.0f);
        if (progress) {
          // Unlocked so that workers can record their steps while the callback runs. The callback
          // must not throw here: the workers would be destroyed unjoined, which ends the program.
          lock.unlock();
          progress(value);
          lock.lock();
        }
      }
    }
  }
  for (std::thread& w : workers) w.join();
  // Read without the lock, as the workers are joined by now.
  if (failure) std::rethrow_exception(failure);
}

// True only when every group and face is made; one that is still being made, or has failed, keeps
// it false.
bool ArtLibrary::prepared() const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto made = [](Made m) { return m == Made::yes; };
  return std::all_of(built_.begin(), built_.end(), made) && std::all_of(faceBuilt_.begin(), faceBuilt_.end(), made);
}

SpritePtr ArtLibrary::Ball(int code, bool marks) {
  CheckRange("colour code", code, kCodeCount);
  Ensure(balls);
  return balls_[marks][code];
}
SpritePtr ArtLibrary::Wall(int code, bool marks) {
  CheckRange("wall colour code", code, kWallCodeCount);
  Ensure(walls);
  return walls_[marks][code];
}
SpritePtr ArtLibrary::WallFrame() {
  Ensure(walls);
  return frame_;
}
SpritePtr ArtLibrary::ColorButton(int code, bool marks) {
  CheckRange("colour code", code, kCodeCount);
  Ensure(buttons);
  return buttons_[marks][code];
}
SpritePtr ArtLibrary::Marks(int code) {
  CheckRange("colour code", code, kCodeCount);
  Ensure(walls);
  return marks_[code];
}
// Sizes are matched in whole thousandths: widths 1.2341 and 1.2344 both give 1234 and share one
// set, painted at the size asked for first. The map is used without mutex_, so calls must not
// overlap.
const std::array<SpritePtr, kWallCodeCount>& ArtLibrary::Walls(float width, float height, bool marks) {
  const auto key = std::make_tuple(static_cast<int>(std::lround(width * 1000)),
                                   static_cast<int>(std::lround(height * 1000)), marks);
  auto found = sizedWalls_.find(key);
  if (found != sizedWalls_.end()) return found->second;
  std::array<SpritePtr, kWallCodeCount> set;
  // A refused size throws here, before anything is put in the map.
  for (int code = 0; code < kWallCodeCount; ++code) set[code] = MakeWall(code, width, height, marks);
  return sizedWalls_.emplace(key, std::move(set)).first->second;
}
SpritePtr ArtLibrary::Frame(float wallWidth, float wallHeight) {
  // Keyed by the size of the wall it surrounds, rounded as in Walls().
  const auto key = std::make_pair(static_cast<int>(std::lround(wallWidth * 1000)),
                                  static_cast<int>(std::lround(wallHeight * 1000)));
  auto found = sizedFrames_.find(key);
  if (found != sizedFrames_.end()) return found->second;
  return sizedFrames_.emplace(key, MakeFrame(wallWidth, wallHeight)).first->second;
}
const FaceDesign& ArtLibrary::Face(int number) {
  EnsureFace(number);
  return faces_[number];
}
SpritePtr ArtLibrary::ParticleDot() {
  Ensure(effects);
  return dot_;
}
SpritePtr ArtLibrary::ParticleShard() {
  Ensure(effects);
  return shard_;
}
SpritePtr ArtLibrary::Background(Backdrop tone) {
  Ensure(backdrops);
  return backdrops_[tone == Backdrop::menu];
}
SpritePtr ArtLibrary::BackgroundPattern() {
  Ensure(backdrops);
  return pattern_;
}
SpritePtr ArtLibrary::LevelButton(LevelLook look) {
  CheckRange("level look", static_cast<int>(look), static_cast<int>(LevelLook::count));
  Ensure(levelLooks);
  return levelLooks_[static_cast<size_t>(look)];
}
SpritePtr ArtLibrary::FaceButton(FaceLook look) {
  CheckRange("face look", static_cast<int>(look), static_cast<int>(FaceLook::count));
  Ensure(faceLooks);
  return faceLooks_[static_cast<size_t>(look)];
}
SpritePtr ArtLibrary::PageSwitch(bool next, bool active) {
  Ensure(levelLooks);
  // Same index as in Build's levelLooks case.
  return pageSwitches_[next * 2 + active];
}
SpritePtr ArtLibrary::Star() {
  Ensure(stars);
  return star_;
}
SpritePtr ArtLibrary::StarBlank() {
  Ensure(stars);
  return starBlank_;
}
SpritePtr ArtLibrary::IconSprite(Icon icon) {
  CheckRange("icon", static_cast<int>(icon), static_cast<int>(Icon::count));
  Ensure(icons);
  return icons_[static_cast<size_t>(icon)];
}
SpritePtr ArtLibrary::RoundButton(Tone tone) {
  CheckRange("tone", static_cast<int>(tone), static_cast<int>(Tone::count));
  Ensure(roundLooks);
  return roundButtons_[static_cast<size_t>(tone)];
}
SpritePtr ArtLibrary::PillButton(Tone tone) {
  CheckRange("tone", static_cast<int>(tone), static_cast<int>(Tone::count));
  Ensure(pillLooks);
  return pillButtons_[static_cast<size_t>(tone)];
}
SpritePtr ArtLibrary::Panel() {
  Ensure(panels);
  return panel_;
}
SpritePtr ArtLibrary::BarTrack() {
  Ensure(panels);
  return barTrack_;
}
SpritePtr ArtLibrary::BarFill() {
  Ensure(panels);
  return barFill_;
}

// Makes whatever is still unmade, then lists the library's fixed sprites. The sets kept by Walls()
// and Frame() for other sizes are not included.
std::vector<SpritePtr> ArtLibrary::AllSprites() {
  PrepareAll();
  std::vector<SpritePtr> all;
  auto add = [&](const auto& list) { all.insert(all.end(), std::begin(list), std::end(list)); };
  for (int m = 0; m < 2; ++m) {
    add(balls_[m]);
    add(walls_[m]);
    add(buttons_[m]);
  }
  add(marks_);
  all.push_back(frame_);
  for (const FaceDesign& f : faces_) {
    all.push_back(f.face);
    all.push_back(f.eye);
    // A face without an overlay holds null there, which is kept out of the list.
    if (f.overlay) all.push_back(f.overlay);
  }
  all.insert(all.end(), {dot_, shard_, pattern_, star_, starBlank_, panel_, barTrack_, barFill_});
  add(backdrops_);
  add(levelLooks_);
  add(faceLooks_);
  add(pageSwitches_);
  add(icons_);
  add(roundButtons_);
  add(pillButtons_);
  return all;
}

// Makes a new sprite on each call; Walls() is the one that remembers them. The name does not carry
// the size, so walls of one colour share it at any size.
SpritePtr MakeWall(int code, float width, float height, bool marks) {
  CheckRange("wall colour code", code, kWallCodeCount);
  // Written as a negated condition so that NaN, which fails every comparison, is refused too.
  if (!(width > 0 && height > 0 && width <= 64 && height <= 64))
    throw std::invalid_argument("wall size must be within 0..64 m on each side");
  return Make(Marked(std::string("wall/") + kCodeNames[code], marks), [=] { return PaintWall(code, width, height, marks); });
}

SpritePtr MakeFrame(float wallWidth, float wallHeight) {
  if (!(wallWidth > 0 && wallHeight > 0 && wallWidth <= 64 && wallHeight <= 64))
    throw std::invalid_argument("wall size must be within 0..64 m on each side");
  return Make("wall/frame", [=] { return PaintFrame(wallWidth, wallHeight); });
}

}  // namespace content::art
