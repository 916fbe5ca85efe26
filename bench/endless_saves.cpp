// What the saves cost an endless run, against what its frames cost over the same minutes.
//   Five minutes of each endless run (autoplay, from a fresh data directory, so it beats
//   its record on almost every hit), headless. The saves' work is counted two ways: the
//   time spent in key derivation (PBKDF2, every save derives its key) and in fsync alone,
//   and whole (what the frames that saved took beyond the mean of those that did not: the
//   JSON, the cipher and the file's other calls too); the frames' work is the rest of
//   Engine::Frame. The saves are written at once, inside the frames: the frames run
//   far faster than real time here, and the program's background writer, which keeps up with
//   real play, would let a newer record replace each waiting one and hide their cost. Two sides in alternating rounds: the game
//   as it saves (a record written at most every Game::recordSaveSeconds), and every record
//   written as it is beaten (recordSaveSeconds 0).
//   Goal: saves / frames at most 0.1 as the game saves.
// The data directory is made in HUEBOUND_BENCH_DIR (default /tmp, a real disk); the
// machine's tmpfs (HUEBOUND_BENCH_DIR=/dev/shm) leaves the key derivation alone.
// Run: build/bench/endless_saves [rounds, default 5]
#include <dlfcn.h>
#include <mbedtls/pkcs5.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "endless_play.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "state/Game.h"
#include "state/SaveStore.h"
#include "state/SceneIndex.h"

namespace {

using Clock = std::chrono::steady_clock;
std::atomic<long long> savingNanos{0};
std::atomic<long long> derivations{0};

struct Timed {
  Clock::time_point t0 = Clock::now();
  ~Timed() { savingNanos += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count(); }
};

template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Every fsync and key derivation of this program, the save store's included, goes through here.
extern "C" int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  Timed t;
  return real(fd);
}

extern "C" int mbedtls_pkcs5_pbkdf2_hmac(mbedtls_md_context_t* ctx, const unsigned char* password, size_t plen,
                                         const unsigned char* salt, size_t slen, unsigned int iterations,
                                         uint32_t keyLength, unsigned char* output) {
  using Derive = int (*)(mbedtls_md_context_t*, const unsigned char*, size_t, const unsigned char*, size_t, unsigned int,
                         uint32_t, unsigned char*);
  static const auto real = Real<Derive>("mbedtls_pkcs5_pbkdf2_hmac");
  Timed t;
  ++derivations;
  return real(ctx, password, plen, salt, slen, iterations, keyLength, output);
}

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 5 * 60 * 60;  // five minutes of play

struct Round {
  double frameSeconds = 0, saveSeconds = 0;  // saves: key derivation and fsync
  double wholeSaveSeconds = 0;               // saves whole, and the frames without them
  long long derivations = 0;
};

Round Play(int scene, float recordSaveSeconds) {
  const std::string dir = bench::FreshDir("saves");
  bench::StartAutoplay(scene, dir, false);
  Game::recordSaveSeconds = recordSaveSeconds;
  // The scene's start-up (its art, the Game's loads) is not a frame of play.
  for (int i = 0; i < 10; ++i) engine::Engine::Get().Frame(kFrame);
  SaveStore::Flush();

  savingNanos = 0;
  derivations = 0;
  Round r;
  double plain = 0, saving = 0;
  int plainFrames = 0;
  for (int f = 0; f < kFrames; ++f) {
    const long long before = derivations;
    const auto t0 = Clock::now();
    engine::Engine::Get().Frame(kFrame);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (derivations == before) plain += s, ++plainFrames;
    else saving += s;
  }
  r.saveSeconds = savingNanos * 1e-9;
  // Every frame's own work as a frame without a save has it.
  r.frameSeconds = plainFrames ? plain / plainFrames * kFrames : 0;
  r.wholeSaveSeconds = plain + saving - r.frameSeconds;
  r.derivations = derivations;
  engine::Engine::Reset();
  SaveStore::UnlockDataDirectory();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return r;
}

void MinMedian(const char* label, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("%-40s min %7.3f  median %7.3f\n", label, v.front(), v[v.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int scenes[] = {SceneIndex::endlessJump, SceneIndex::endlessInBox, SceneIndex::endlessCannon,
                        SceneIndex::endlessFall};
  std::printf("%d frames (five minutes) of each endless run per round, records held for %.0f s\n", kFrames,
              Game::defaultRecordSaveSeconds);
  std::vector<double> held[4], each[4], heldWhole[4], eachWhole[4];
  for (int i = 0; i < rounds; ++i)
    for (int s = 0; s < 4; ++s)
      for (bool asTheGame : {true, false}) {
        const Round r = Play(scenes[s], asTheGame ? Game::defaultRecordSaveSeconds : 0.0f);
        const double ratio = r.saveSeconds / r.frameSeconds;
        const double whole = r.wholeSaveSeconds / r.frameSeconds;
        (asTheGame ? held : each)[s].push_back(ratio);
            if (asTheGame) heldWhole[s].push_back(whole);
        else eachWhole[s].push_back(whole);
        std::printf("round %d scene %d %-13s frames %7.1f ms  key+fsync %7.1f ms (%4lld keys) / frames %6.3f  "
                    "whole saves / frames %6.3f\n",
                    i + 1, scenes[s], asTheGame ? "as the game" : "every record", r.frameSeconds * 1e3,
                    r.saveSeconds * 1e3, r.derivations, ratio, whole);
        std::fflush(stdout);
      }
  std::printf("\nkey derivation and fsync / frames\n");
  for (int s = 0; s < 4; ++s) {
    const std::string scene = "scene " + std::to_string(scenes[s]);
    MinMedian((scene + ", as the game saves (goal <= 0.1)").c_str(), held[s]);
    MinMedian((scene + ", every record").c_str(), each[s]);
    MinMedian((scene + ", as the game, whole saves").c_str(), heldWhole[s]);
    MinMedian((scene + ", every record, whole saves").c_str(), eachWhole[s]);
  }
  return 0;
}
