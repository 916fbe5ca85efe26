#pragma once
// Every sound of the game, synthesised once per process and shared by every scene. The
// opening loader runs PreparationSteps() on its workers for an honest progress bar; any
// accessor called before its clip is ready synthesises that clip on the spot, or waits for
// the thread already making it. Each clip is made once, whichever thread asks. The songs are
// long and one plays at a time: where the prepared cache keeps them, each is held only
// while something uses it, and read back from the cache when it is wanted again.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "content/sound/Sequencer.h"
#include "engine/audio/AudioClip.h"

namespace content::sound {

// One piece of preparation work. `weight` is its share of the whole (all steps together sum
// to 1), estimated from the frames it synthesises, so long music steps move a bar further.
struct PreparationStep {
  std::string name;  // the clip it prepares
  double weight = 0.0;
  std::function<void()> run;
};

class SoundLibrary {
 public:
  // The process-wide library the scenes take their clips from.
  static SoundLibrary& Shared();

  // The steps still to do (empty once everything is prepared), in a good order for a loader:
  // effects first, then the menu music, then the in-game music.
  std::vector<PreparationStep> PreparationSteps();
  // Runs every remaining step; `progress` (if given) hears 0..1 after each.
  void PrepareAll(const std::function<void(float)>& progress = {});
  bool IsPrepared() const;
  // That clip was made (it may since have been let go, to be read back when asked for).
  bool IsPrepared(std::string_view name) const;

  engine::AudioClipPtr Jump();
  engine::AudioClipPtr Hit();
  engine::AudioClipPtr Cannon();
  engine::AudioClipPtr Win();
  engine::AudioClipPtr Lose();
  engine::AudioClipPtr Coin();
  engine::AudioClipPtr Unlock();
  engine::AudioClipPtr Button();
  engine::AudioClipPtr MenuMusic();  // loops seamlessly
  std::vector<engine::AudioClipPtr> InGameMusics();  // each loops seamlessly
  static size_t InGameMusicCount();
  engine::AudioClipPtr InGameMusic(size_t i);  // one of InGameMusics(), made or read alone

  // Makes the clip of that name (a name of Names()) a slice at a time, for a thread that must
  // not stop for a whole song: each call does about `sliceSeconds` of a song's synthesis (an
  // effect, or a read from the cache, whole) and says whether the clip is ready. An accessor
  // called meanwhile finishes the song at once.
  std::function<bool()> MakeInSlices(std::string_view name, double sliceSeconds);

  // The clip of that name if it is made already, else nullptr: never makes or waits for one.
  engine::AudioClipPtr Ready(std::string_view name);
  // Every clip by its name ("jump", ..., "music-menu", "music-game-1", ...); nullptr for an
  // unknown name.
  engine::AudioClipPtr Find(std::string_view name);
  // All names, in preparation order.
  static std::vector<std::string> Names();

 private:
  struct Entry {
    Entry(const char* n, double c, std::function<engine::AudioClipPtr()> m) : name(n), cost(c), make(std::move(m)) {}
    const char* name;
    double cost;  // relative synthesis work, for the step weights
    std::function<engine::AudioClipPtr()> make;  // at once
    std::function<std::unique_ptr<LoopRender>()> startSong;  // a song's making in slices
    std::unique_ptr<LoopRender> song;  // a song made in part, while no one is making it
    bool onlyWhileUsed = false;  // play's songs: see above
    engine::AudioClipPtr clip;
    std::weak_ptr<const engine::AudioClip> lent;  // such a song, while something uses it
    bool kept = false;  // such a song was made and given to the cache: prepared
    bool making = false;
    bool Prepared() const { return clip || kept; }
  };
  std::vector<Entry>& Entries();
  engine::AudioClipPtr Get(size_t index);
  // The clip once ready; a song's synthesis goes on for about `seconds` at most, and until
  // it is done this returns nullptr (infinity: until it is done).
  engine::AudioClipPtr Make(size_t index, double seconds);

  std::vector<Entry> entries;
  mutable std::mutex mutex_;  // guards each entry's clip and making
  std::condition_variable made_;
};

}  // namespace content::sound
