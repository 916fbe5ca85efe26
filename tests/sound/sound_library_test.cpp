// The game's clips as a player meets them: present, clean, short where they repeat, music
// that loops without a seam, and the same bytes on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "content/sound/SoundLibrary.h"

namespace content::sound {
namespace {

constexpr int kFullScale = 32767;
// The music as it is kept (packed): a fraction of its 18.6 MB of samples.
constexpr size_t kMusicBudgetBytes = 10'000'000;

double Db(double linear) { return 20.0 * std::log10(std::max(linear, 1e-12)); }

int PeakOf(const engine::AudioClip& clip) {
  int peak = 0;
  for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

double Rms(const engine::AudioClip& clip, size_t firstFrame, size_t frames) {
  double sum = 0.0;
  size_t n = 0;
  for (size_t f = firstFrame; f < std::min(clip.frames(), firstFrame + frames); ++f) {
    for (int c = 0; c < clip.channels; ++c) {
      double v = clip.samples[f * clip.channels + c] / static_cast<double>(kFullScale);
      sum += v * v;
      ++n;
    }
  }
  return n ? std::sqrt(sum / n) : 0.0;
}

bool IsMusic(const std::string& name) { return name.rfind("music-", 0) == 0; }

// The clip with its samples unpacked, as the mixer plays them.
engine::AudioClip Unpacked(const engine::AudioClipPtr& clip) {
  engine::AudioClip pcm = *clip;
  pcm.samples = clip->Pcm();
  pcm.packed.reset();
  return pcm;
}

size_t KeptBytes(const engine::AudioClip& clip) {
  if (!clip.packed) return clip.samples.size() * sizeof(int16_t);
  return clip.packed->bytes.size() + clip.packed->blockStarts.size() * sizeof(uint32_t);
}

class SoundLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SoundLibrary::Shared().PrepareAll(); }
  static SoundLibrary& Library() { return SoundLibrary::Shared(); }
};

TEST_F(SoundLibraryTest, EveryClipIsNonEmptyStereoAtTheGameRate) {
  for (const std::string& name : SoundLibrary::Names()) {
    SCOPED_TRACE(name);
    engine::AudioClipPtr clip = Library().Find(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_GT(clip->frames(), 0u);
    EXPECT_GT(Rms(Unpacked(clip), 0, clip->frames()), 0.01) << "clip is (nearly) silent";
  }
}

TEST_F(SoundLibraryTest, NamedAccessorsHandOutTheSameClipsAsFind) {
  SoundLibrary& lib = Library();
  EXPECT_EQ(lib.Jump(), lib.Find("jump"));
  EXPECT_EQ(lib.Hit(), lib.Find("hit"));
  EXPECT_EQ(lib.Cannon(), lib.Find("cannon"));
  EXPECT_EQ(lib.Win(), lib.Find("win"));
  EXPECT_EQ(lib.Lose(), lib.Find("lose"));
  EXPECT_EQ(lib.Coin(), lib.Find("coin"));
  EXPECT_EQ(lib.Unlock(), lib.Find("unlock"));
  EXPECT_EQ(lib.Button(), lib.Find("button"));
  EXPECT_EQ(lib.MenuMusic(), lib.Find("music-menu"));
  EXPECT_EQ(lib.Find("no-such-clip"), nullptr);
}

// The clips are mastered for what a player hears: the menu music near full scale, since its
// source plays it at 0.2 or 0.1, the effects level with it as heard at home, and the in-game
// music (at full source volume) under the effects.
TEST_F(SoundLibraryTest, NothingClipsAndEffectsSitAboveTheMusic) {
  for (const std::string& name : SoundLibrary::Names()) {
    SCOPED_TRACE(name);
    const engine::AudioClip clip = Unpacked(Library().Find(name));
    size_t atFullScale = std::count_if(clip.samples.begin(), clip.samples.end(),
                                       [](int16_t s) { return std::abs(static_cast<int>(s)) >= kFullScale; });
    EXPECT_LE(atFullScale, 2u);
    double peakDb = Db(PeakOf(clip) / static_cast<double>(kFullScale));
    constexpr double kHomeMusicVolumeDb = -14.0;  // a source volume of 0.2
    if (name == "music-menu") {
      EXPECT_NEAR(peakDb, -1.0, 0.5);
      EXPECT_NEAR(peakDb + kHomeMusicVolumeDb, -16.0, 1.5) << "as loud as the effects when heard at home";
    } else if (IsMusic(name)) {
      EXPECT_LT(peakDb, -16.0 - 6.0) << "under the effects";
      EXPECT_GT(peakDb, -30.0);
    } else {
      EXPECT_NEAR(peakDb, -16.0, 0.5);
    }
  }
}

TEST_F(SoundLibraryTest, OneShotsAreShortAndStartAndEndInSilence) {
  struct Case {
    const char* name;
    float maxSeconds;
  };
  const Case cases[] = {{"coin", 0.08f}, {"button", 0.15f}, {"hit", 0.2f}, {"jump", 0.35f},
                        {"cannon", 1.0f}, {"win", 2.5f},    {"lose", 2.5f}, {"unlock", 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::AudioClip clip = Unpacked(Library().Find(c.name));
    EXPECT_LE(clip.length(), c.maxSeconds);
    // A first or last sample far from zero is a click at every play.
    for (int ch = 0; ch < 2; ++ch) {
      EXPECT_LE(std::abs(clip.samples[ch]), 300);
      EXPECT_LE(std::abs(clip.samples[clip.samples.size() - 2 + ch]), 30);
    }
  }
}

TEST_F(SoundLibraryTest, CoinFadesBeforeTheNextFrameRetriggersIt) {
  // The result panel replays the coin every frame while a number counts (60 Hz).
  const engine::AudioClip coin = Unpacked(Library().Coin());
  const size_t frame = 44100 / 60;
  double first = Rms(coin, 0, frame);
  double second = Rms(coin, frame, frame);
  EXPECT_LT(Db(second) - Db(first), -12.0);
}

TEST_F(SoundLibraryTest, MusicLoopsJoinWithoutAClickAndHaveNoOffset) {
  std::vector<engine::AudioClipPtr> loops = Library().InGameMusics();
  loops.push_back(Library().MenuMusic());
  size_t totalBytes = 0;
  for (const engine::AudioClipPtr& kept : loops) {
    SCOPED_TRACE(kept->name);
    totalBytes += KeptBytes(*kept);
    const engine::AudioClip pcm = Unpacked(kept);
    const engine::AudioClip* clip = &pcm;
    EXPECT_GE(clip->length(), 16.0f);
    EXPECT_LE(clip->length(), 32.0f);
    const size_t frames = clip->frames();
    for (int ch = 0; ch < 2; ++ch) {
      auto at = [&](size_t f) { return static_cast<double>(clip->samples[(f % frames) * 2 + ch]); };
      // Every step inside the loop, first and second differences; the seam must look like one.
      std::vector<double> steps, bends;
      double sum = 0.0;
      for (size_t f = 0; f < frames; ++f) {
        sum += at(f);
        steps.push_back(std::fabs(at(f + 1) - at(f)));
        bends.push_back(std::fabs(at(f + 2) - 2 * at(f + 1) + at(f)));
      }
      double seamStep = std::fabs(at(0) - at(frames - 1));
      double seamBend = std::max(std::fabs(at(1) - 2 * at(0) + at(frames - 1)),
                                 std::fabs(at(0) - 2 * at(frames - 1) + at(frames - 2)));
      auto p99 = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() * 99 / 100, v.end());
        return v[v.size() * 99 / 100];
      };
      EXPECT_LE(seamStep, p99(steps)) << "channel " << ch;
      EXPECT_LE(seamBend, p99(bends)) << "channel " << ch;
      // And against its neighbours: a tail cut at the end and a silent start would each be
      // smooth, with one big step between them.
      double localStep = 0.0;
      for (size_t k = 1; k <= 64; ++k) {
        localStep = std::max({localStep, std::fabs(at(k + 1) - at(k)),
                              std::fabs(at(frames - k) - at(frames - k - 1))});
      }
      EXPECT_LE(seamStep, 2.0 * localStep + 8.0) << "channel " << ch;
      EXPECT_LT(std::fabs(sum / frames), 0.001 * kFullScale) << "DC offset on channel " << ch;
    }
  }
  EXPECT_LT(totalBytes, kMusicBudgetBytes);
}

TEST_F(SoundLibraryTest, MusicNeverFallsSilentMidLoop) {
  std::vector<engine::AudioClipPtr> loops = Library().InGameMusics();
  loops.push_back(Library().MenuMusic());
  for (const engine::AudioClipPtr& kept : loops) {
    SCOPED_TRACE(kept->name);
    const engine::AudioClip clip = Unpacked(kept);
    const size_t window = 44100 / 4;
    // Quiet against the loop's own peak: the tracks are mastered to different levels.
    const double floorDb = Db(PeakOf(clip) / static_cast<double>(kFullScale)) - 35.0;
    for (size_t f = 0; f + window <= clip.frames(); f += window) {
      EXPECT_GT(Db(Rms(clip, f, window)), floorDb) << "quiet at " << f / 44100.0 << " s";
    }
  }
}

TEST_F(SoundLibraryTest, AtLeastThreeDistinctInGameLoops) {
  std::vector<engine::AudioClipPtr> loops = Library().InGameMusics();
  ASSERT_GE(loops.size(), 3u);
  std::set<std::string> names;
  for (const auto& clip : loops) names.insert(clip->name);
  EXPECT_EQ(names.size(), loops.size());
  // Distinct music, not one loop re-rendered: the opening seconds hardly correlate.
  const size_t span = 44100 * 4 * 2;
  std::vector<std::vector<int16_t>> pcm;
  for (const auto& clip : loops) pcm.push_back(clip->Pcm());
  for (size_t i = 0; i < loops.size(); ++i) {
    for (size_t j = i + 1; j < loops.size(); ++j) {
      double ab = 0, aa = 0, bb = 0;
      for (size_t k = 0; k < span; ++k) {
        double a = pcm[i][k], b = pcm[j][k];
        ab += a * b;
        aa += a * a;
        bb += b * b;
      }
      EXPECT_LT(std::fabs(ab) / std::sqrt(aa * bb), 0.5) << loops[i]->name << " vs " << loops[j]->name;
    }
  }
}

TEST(SoundLibrary, SynthesisIsDeterministic) {
  SoundLibrary first, second;
  first.PrepareAll();
  second.PrepareAll();
  for (const std::string& name : SoundLibrary::Names()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(first.Find(name)->Pcm() == second.Find(name)->Pcm());
  }
}

TEST(SoundLibrary, PreparationStepsCoverEveryClipOnceWithHonestWeights) {
  SoundLibrary library;
  EXPECT_FALSE(library.IsPrepared());
  std::vector<PreparationStep> steps = library.PreparationSteps();
  std::vector<std::string> names;
  double total = 0.0;
  for (const PreparationStep& step : steps) {
    names.push_back(step.name);
    EXPECT_GT(step.weight, 0.0) << step.name;
    total += step.weight;
  }
  EXPECT_EQ(names, SoundLibrary::Names());
  EXPECT_NEAR(total, 1.0, 1e-9);
  // A music loop is far more work than a click, and its weight says so.
  auto weightOf = [&](const std::string& name) {
    return std::find_if(steps.begin(), steps.end(), [&](const auto& s) { return s.name == name; })->weight;
  };
  EXPECT_GT(weightOf("music-game-1"), 20 * weightOf("button"));

  steps[0].run();
  std::vector<PreparationStep> rest = library.PreparationSteps();
  EXPECT_EQ(rest.size(), steps.size() - 1);
  double restTotal = 0.0;
  for (const auto& s : rest) restTotal += s.weight;
  EXPECT_NEAR(restTotal, 1.0, 1e-9);

  std::vector<float> reported;
  library.PrepareAll([&](float p) { reported.push_back(p); });
  EXPECT_EQ(reported.size(), rest.size());
  EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
  EXPECT_FLOAT_EQ(reported.back(), 1.0f);
  EXPECT_TRUE(library.IsPrepared());
  EXPECT_TRUE(library.PreparationSteps().empty());
}

TEST(SoundLibrary, AccessorSynthesisesItsClipOnDemandAndKeepsIt) {
  SoundLibrary library;
  engine::AudioClipPtr hit = library.Hit();
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(library.Hit(), hit);
  EXPECT_EQ(library.PreparationSteps().size(), SoundLibrary::Names().size() - 1);
}

}  // namespace
}  // namespace content::sound
