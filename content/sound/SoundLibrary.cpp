#include "content/sound/SoundLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "content/sound/Effects.h"
#include "content/sound/Songs.h"
#include "engine/app/PreparedCache.h"
#include "engine/core/Scene.h"

namespace content::sound {

namespace {

// Peaks of the music, mastered for what the player hears: the menu music plays through a
// source at 0.2 (home) or 0.1, the in-game music at full volume beside the effects. So the
// menu track is made nearly full scale (at the home volume it peaks about -15 dBFS, level
// with the effects) and the in-game tracks sit under the effects. Home plays the menu music
// 6 dB louder than the other menus, so play is set midway between them: about 3 dB from
// each (bench/sound-balance measures it).
constexpr float kMenuMusicPeak = 0.891f;   // -1 dBFS
constexpr float kGameMusicPeak = 0.0552f;  // -25.2 dBFS

// Index of each clip in the table below.
enum Index : size_t { jump, hit, cannon, win, lose, coin, unlock, button, menuMusic, firstGameMusic };
constexpr size_t kInGameMusicCount = 3;

// Every clip is kept packed (losslessly, two to three times smaller) and unpacked block by
// block as it plays: the songs are made so, the effects packed once made.
engine::AudioClipPtr RenderGameSong(size_t i) { return RenderLoop(InGameSongs()[i], kGameMusicPeak); }

template <engine::AudioClipPtr (*make)()>
engine::AudioClipPtr Packed() {
  engine::AudioClipPtr clip = make();
  auto packed = std::make_shared<engine::AudioClip>();
  packed->name = clip->name;
  packed->sampleRate = clip->sampleRate;
  packed->channels = clip->channels;
  packed->packed = engine::PackedPcm::Pack(clip->samples, clip->channels);
  return packed;
}

// A clip in the prepared cache: its form, rate, channels, frames and, when packed, its
// blocks; then the samples, or the packed blocks' offsets and bytes. The sounds depend on
// no setting, only on the build, which the cache checks.
struct ClipHead {
  uint32_t form;  // kSamples or kPacked
  int32_t sampleRate;
  int32_t channels;
  uint32_t blocks;
  uint64_t frames;
  uint64_t bytes;  // of the samples, or of the packed blocks
};
constexpr uint32_t kSamples = 1, kPacked = 2;
constexpr int32_t kMaxChannels = 8, kMaxRate = 384000;
constexpr uint64_t kMaxFrames = uint64_t(1) << 28;  // over an hour at any rate we make

std::string CacheEntry(const char* clip) { return std::string("sound-") + clip; }

engine::AudioClipPtr ReadClip(const char* name) {
  std::optional<std::vector<uint8_t>> bytes = engine::PreparedCache::Read(CacheEntry(name), "");
  ClipHead head{};
  if (!bytes || bytes->size() < sizeof head) return nullptr;
  std::memcpy(&head, bytes->data(), sizeof head);
  const size_t body = bytes->size() - sizeof head;
  if (head.channels < 1 || head.channels > kMaxChannels || head.sampleRate < 1 || head.sampleRate > kMaxRate ||
      head.bytes > body || head.frames > kMaxFrames)
    return nullptr;
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = head.sampleRate;
  clip->channels = head.channels;
  const uint8_t* at = bytes->data() + sizeof head;
  if (head.form == kSamples) {
    if (head.blocks != 0 || head.bytes != body || head.bytes != head.frames * head.channels * sizeof(int16_t))
      return nullptr;
    clip->samples.resize(head.frames * head.channels);
    std::memcpy(clip->samples.data(), at, head.bytes);
    return clip;
  }
  const size_t offsetBytes = (static_cast<size_t>(head.blocks) + 1) * sizeof(uint32_t);
  if (head.form != kPacked || head.blocks > body / sizeof(uint32_t) || body != offsetBytes + head.bytes) return nullptr;
  engine::PackedPcm packed;
  packed.channels = head.channels;
  packed.frames = head.frames;
  packed.blockStarts.resize(head.blocks + 1);
  std::memcpy(packed.blockStarts.data(), at, offsetBytes);
  packed.bytes.assign(at + offsetBytes, at + offsetBytes + head.bytes);
  if (!packed.WellFormed()) return nullptr;
  clip->packed = std::move(packed);
  return clip;
}

void KeepClip(const char* name, const engine::AudioClipPtr& clip) {
  if (!clip || !engine::PreparedCache::isOpen()) return;
  const engine::PackedPcm* packed = clip->packed ? &*clip->packed : nullptr;
  auto head = std::make_shared<ClipHead>(ClipHead{
      packed ? kPacked : kSamples, clip->sampleRate, clip->channels,
      packed ? static_cast<uint32_t>(packed->blocks()) : 0, clip->frames(),
      packed ? packed->bytes.size() : clip->samples.size() * sizeof(int16_t)});
  std::vector<engine::PreparedCache::Piece> pieces{{head, head.get(), sizeof *head}};
  if (packed) {
    pieces.push_back({clip, packed->blockStarts.data(), packed->blockStarts.size() * sizeof(uint32_t)});
    pieces.push_back({clip, packed->bytes.data(), packed->bytes.size()});
  } else {
    pieces.push_back({clip, clip->samples.data(), clip->samples.size() * sizeof(int16_t)});
  }
  engine::PreparedCache::Write(CacheEntry(name), "", std::move(pieces));
}

}  // namespace

SoundLibrary& SoundLibrary::Shared() {
  static SoundLibrary library;
  return library;
}

std::vector<SoundLibrary::Entry>& SoundLibrary::Entries() {
  if (entries.empty()) {
    // Costs are synthesis times in milliseconds measured by bench/sound_prepare on an
    // optimised build; only their ratios matter. Re-measure when a sound changes much.
    // The table holds songs made in part, which do not copy.
    entries.reserve(firstGameMusic + kInGameMusicCount);
    entries.emplace_back("jump", 0.35, Packed<MakeJump>);
    entries.emplace_back("hit", 0.17, Packed<MakeHit>);
    entries.emplace_back("cannon", 1.9, Packed<MakeCannon>);
    entries.emplace_back("win", 11.6, Packed<MakeWin>);
    entries.emplace_back("lose", 5.6, Packed<MakeLose>);
    entries.emplace_back("coin", 0.04, Packed<MakeCoin>);
    entries.emplace_back("unlock", 9.2, Packed<MakeUnlock>);
    entries.emplace_back("button", 0.08, Packed<MakeButton>);
    entries.emplace_back("music-menu", 121.0, [] { return RenderLoop(MenuSong(), kMenuMusicPeak); });
    entries.emplace_back("music-game-1", 127.0, [] { return RenderGameSong(0); });
    entries.emplace_back("music-game-2", 121.0, [] { return RenderGameSong(1); });
    entries.emplace_back("music-game-3", 133.0, [] { return RenderGameSong(2); });
    entries[menuMusic].startSong = [] { return std::make_unique<LoopRender>(MenuSong(), kMenuMusicPeak); };
    entries[menuMusic].onlyWhileUsed = true;
    for (size_t i = 0; i < kInGameMusicCount; ++i) {
      Entry& e = entries[firstGameMusic + i];
      e.startSong = [i] { return std::make_unique<LoopRender>(InGameSongs()[i], kGameMusicPeak); };
      e.onlyWhileUsed = true;
    }
  }
  return entries;
}

engine::AudioClipPtr SoundLibrary::Get(size_t index) { return Make(index, std::numeric_limits<double>::infinity()); }

std::function<bool()> SoundLibrary::MakeInSlices(std::string_view name, double sliceSeconds) {
  // Workers make a song whole, one at a time (RenderLoop): two songs in slices side by side
  // would hold both mixes at once.
  if (engine::SceneManager::HasWorkers()) sliceSeconds = std::numeric_limits<double>::infinity();
  std::vector<Entry>& all = Entries();
  for (size_t i = 0; i < all.size(); ++i)
    if (name == all[i].name) return [this, i, sliceSeconds] { return Make(i, sliceSeconds) != nullptr; };
  return [] { return true; };
}

engine::AudioClipPtr SoundLibrary::Make(size_t index, double seconds) {
  Entry& entry = Entries()[index];
  std::unique_lock<std::mutex> lock(mutex_);
  made_.wait(lock, [&] { return !entry.making; });
  if (entry.clip) return entry.clip;
  if (engine::AudioClipPtr lent = entry.lent.lock()) return lent;
  entry.making = true;
  std::unique_ptr<LoopRender> song = std::move(entry.song);
  lock.unlock();
  engine::AudioClipPtr clip;
  try {
    // A warm start reads what an earlier one made; the synthesis is the same for the build.
    if (!song) clip = ReadClip(entry.name);
    if (!clip) {
      if (!song && entry.startSong && std::isfinite(seconds)) song = entry.startSong();
      if (!song) KeepClip(entry.name, clip = entry.make());
      else if (song->Step(seconds)) KeepClip(entry.name, clip = song->clip());
    }
  } catch (...) {
    lock.lock();
    entry.making = false;
    made_.notify_all();
    throw;
  }
  lock.lock();
  if (!clip) {
    entry.song = std::move(song);  // the next call goes on from here
  } else if (entry.onlyWhileUsed && engine::PreparedCache::isOpen()) {
    entry.lent = clip;
    entry.kept = true;
  } else {
    entry.clip = clip;
  }
  entry.making = false;
  made_.notify_all();
  return clip;
}

std::vector<PreparationStep> SoundLibrary::PreparationSteps() {
  std::vector<Entry>& all = Entries();
  std::lock_guard<std::mutex> lock(mutex_);
  double total = 0.0;
  for (const Entry& e : all) {
    if (!e.Prepared()) total += e.cost;
  }
  std::vector<PreparationStep> steps;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].Prepared()) continue;
    steps.push_back({all[i].name, all[i].cost / total, [this, i] { Get(i); }});
  }
  return steps;
}

void SoundLibrary::PrepareAll(const std::function<void(float)>& progress) {
  double done = 0.0;
  for (PreparationStep& step : PreparationSteps()) {
    step.run();
    done += step.weight;
    if (progress) progress(static_cast<float>(std::min(done, 1.0)));
  }
}

bool SoundLibrary::IsPrepared() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (entries.empty()) return false;
  for (const Entry& e : entries) {
    if (!e.Prepared()) return false;
  }
  return true;
}

engine::AudioClipPtr SoundLibrary::Jump() { return Get(jump); }
engine::AudioClipPtr SoundLibrary::Hit() { return Get(hit); }
engine::AudioClipPtr SoundLibrary::Cannon() { return Get(cannon); }
engine::AudioClipPtr SoundLibrary::Win() { return Get(win); }
engine::AudioClipPtr SoundLibrary::Lose() { return Get(lose); }
engine::AudioClipPtr SoundLibrary::Coin() { return Get(coin); }
engine::AudioClipPtr SoundLibrary::Unlock() { return Get(unlock); }
engine::AudioClipPtr SoundLibrary::Button() { return Get(button); }
engine::AudioClipPtr SoundLibrary::MenuMusic() { return Get(menuMusic); }

std::vector<engine::AudioClipPtr> SoundLibrary::InGameMusics() {
  std::vector<engine::AudioClipPtr> musics;
  for (size_t i = 0; i < kInGameMusicCount; ++i) musics.push_back(InGameMusic(i));
  return musics;
}

size_t SoundLibrary::InGameMusicCount() { return kInGameMusicCount; }

engine::AudioClipPtr SoundLibrary::InGameMusic(size_t i) {
  return i < kInGameMusicCount ? Get(firstGameMusic + i) : nullptr;
}

engine::AudioClipPtr SoundLibrary::Find(std::string_view name) {
  std::vector<Entry>& all = Entries();
  for (size_t i = 0; i < all.size(); ++i) {
    if (name == all[i].name) return Get(i);
  }
  return nullptr;
}

bool SoundLibrary::IsPrepared(std::string_view name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& e : entries)
    if (name == e.name) return e.Prepared();
  return false;
}

engine::AudioClipPtr SoundLibrary::Ready(std::string_view name) {
  std::vector<Entry>& all = Entries();
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& e : all)
    if (name == e.name) return e.clip ? e.clip : e.lent.lock();
  return nullptr;
}

std::vector<std::string> SoundLibrary::Names() {
  SoundLibrary scratch;  // the table alone; nothing is synthesised
  std::vector<std::string> names;
  for (const Entry& e : scratch.Entries()) names.emplace_back(e.name);
  return names;
}

}  // namespace content::sound
