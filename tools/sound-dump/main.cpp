// sound-dump DIR: synthesises every clip of the game and writes DIR/<name>.wav, printing
// each clip's length, peak and preparation time, for listening and for audio tools.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "content/sound/SoundLibrary.h"
#include "content/sound/Wav.h"

// Each preparation step is run and timed by itself, then its clip is fetched from the library by
// the step's name, unpacked to 16-bit samples, measured and written out. Totals for the music
// clips are gathered on the way and printed last. An exception ends the run with exit code 1, and
// the files written before it stay.
int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]) == "--help") {
    std::fprintf(argc == 2 ? stdout : stderr, "usage: sound-dump DIR\n");
    return argc == 2 ? 0 : 2;
  }
  std::filesystem::path dir = argv[1];
  try {
    std::filesystem::create_directories(dir);
    content::sound::SoundLibrary library;
    using Clock = std::chrono::steady_clock;
    double totalMs = 0.0;
    size_t musicBytes = 0, musicKept = 0;
    for (auto& step : library.PreparationSteps()) {
      auto start = Clock::now();
      step.run();
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      totalMs += ms;
      engine::AudioClipPtr clip = library.Find(step.name);
      const std::vector<int16_t> samples = clip->Pcm();
      int peak = 0;
      // Widening to int lets the lowest sample, -32768, count as 32768, which 16 bits cannot hold.
      for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
      // Full scale is 32767, so a peak of 16384 gives about -6.02 dB; silence is shown as minus
      // infinity.
      double peakDb = peak ? 20.0 * std::log10(peak / 32767.0) : -INFINITY;
      engine::AudioClip whole = *clip;  // the WAV is of the samples, however the game keeps them
      whole.packed.reset();
      whole.samples = samples;
      content::sound::WriteWav(whole, dir / (step.name + ".wav"));
      if (step.name.rfind("music-", 0) == 0) {
        musicBytes += samples.size() * sizeof(int16_t);
        // A packed clip costs its bytes plus four for each block start; an unpacked one costs two
        // bytes a sample.
        musicKept += clip->packed ? clip->packed->bytes.size() + clip->packed->blockStarts.size() * sizeof(uint32_t)
                                  : samples.size() * sizeof(int16_t);
      }
      std::printf("%-14s %7.3f s  peak %6.2f dBFS  %7.1f ms  (weight %.3f)\n", step.name.c_str(),
                  clip->length(), peakDb, ms, step.weight);
    }
    std::printf("prepared in %.1f ms; music is %.1f MB as samples, kept in %.1f MB (MB: 10^6 bytes)\n", totalMs,
                musicBytes / 1e6, musicKept / 1e6);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sound-dump: %s\n", e.what());
    return 1;
  }
  return 0;
}
