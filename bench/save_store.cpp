// Cost of the save store against its floor, and our Rijndael-256 against libmcrypt's.
//   Save / PBKDF2 and Load / PBKDF2: one derivation of 1000 HMAC-SHA1 iterations is the
//   work every save and load must do; the rest (JSON, Base64, cipher, file) should add
//   little (goal: ratio <= 1.3).
//   ours / libmcrypt: CBC throughput over the same buffer (goal: ratio >= 1.0).
//   Interleaved: the same four against PBKDF2 in alternating blocks within one run, so a
//   drift in the machine's or the disk's speed falls on both sides alike; the ratios above,
//   from separate runs, are kept for scale. Run with --benchmark_repetitions=3 or more.
#include <benchmark/benchmark.h>
#include <mcrypt.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "state/Rijndael256.h"
#include "state/SaveFormat.h"
#include "state/SaveStore.h"

namespace {

constexpr std::size_t cipherBufferBytes = 64 * 1024;

std::string& BenchDir() {
  static std::string dir = [] {
    const char* base = std::getenv("HUEBOUND_BENCH_DIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/huebound-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return dir;
}

void UseStore() {
  SaveStore::SetDataDirectory(BenchDir());
  SaveStore::encode = true;
  SaveStore::password = SaveStore::ComposePassword("3f2a9c81d0e14b5fa6c7");
  SaveStore::SetLogSink([](engine::LogLevel, const std::string&) {});
}

void BM_Pbkdf2(benchmark::State& state) {
  const std::vector<uint8_t> salt(state::saltBytes, 0x5a);
  for (auto _ : state)
    benchmark::DoNotOptimize(state::Pbkdf2HmacSha1("3f2a9c81d0Hb7q", salt,
                                                   state::pbkdf2Iterations,
                                                   state::derivedKeyBytes));
}
BENCHMARK(BM_Pbkdf2);

void BM_SaveInt(benchmark::State& state) {
  UseStore();
  int i = 0;
  for (auto _ : state) SaveStore::Save("saveCoins", i++);
}
BENCHMARK(BM_SaveInt);

void BM_LoadInt(benchmark::State& state) {
  UseStore();
  SaveStore::Save("saveCoins", 150);
  for (auto _ : state) benchmark::DoNotOptimize(SaveStore::Load("saveCoins", 0));
}
BENCHMARK(BM_LoadInt);

void BM_SaveStars(benchmark::State& state) {
  UseStore();
  std::vector<int> stars(85, 3);
  for (auto _ : state) SaveStore::Save("saveStars", stars);
}
BENCHMARK(BM_SaveStars);

void BM_LoadStars(benchmark::State& state) {
  UseStore();
  SaveStore::Save("saveStars", std::vector<int>(85, 3));
  for (auto _ : state) benchmark::DoNotOptimize(SaveStore::Load("saveStars", std::vector<int>{}));
}
BENCHMARK(BM_LoadStars);

// One block of each, in turn, round after round; each side's time is summed over the run.
void BM_Interleaved(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBlock = 8;
  UseStore();
  const std::vector<uint8_t> salt(state::saltBytes, 0x5a);
  const std::vector<int> stars(85, 3);
  SaveStore::Save("saveStars", stars);
  int coins = 0;
  const std::function<void()> sides[] = {
      [&] {
        benchmark::DoNotOptimize(
            state::Pbkdf2HmacSha1("3f2a9c81d0Hb7q", salt, state::pbkdf2Iterations, state::derivedKeyBytes));
      },
      [&] { SaveStore::Save("saveCoins", coins++); },
      [&] { benchmark::DoNotOptimize(SaveStore::Load("saveCoins", 0)); },
      [&] { SaveStore::Save("saveStars", stars); },
      [&] { benchmark::DoNotOptimize(SaveStore::Load("saveStars", std::vector<int>{})); },
  };
  double total[5] = {};
  for (auto _ : state)
    for (int s = 0; s < 5; ++s) {
      auto t0 = Clock::now();
      for (int i = 0; i < kBlock; ++i) sides[s]();
      total[s] += std::chrono::duration<double>(Clock::now() - t0).count();
    }
  state.counters["save_int_over_pbkdf2"] = total[1] / total[0];
  state.counters["load_int_over_pbkdf2"] = total[2] / total[0];
  state.counters["save_stars_over_pbkdf2"] = total[3] / total[0];
  state.counters["load_stars_over_pbkdf2"] = total[4] / total[0];
}
BENCHMARK(BM_Interleaved)->Iterations(60)->Unit(benchmark::kMillisecond);

state::Rijndael256::Key BenchKey() {
  state::Rijndael256::Key key;
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = uint8_t(i * 7 + 1);
  return key;
}

template <bool decrypt>
void BM_OursCbc(benchmark::State& state) {
  const state::Rijndael256 cipher(BenchKey());
  state::Rijndael256::Block iv{};
  std::vector<uint8_t> buffer(cipherBufferBytes, 0x42);
  for (auto _ : state) {
    if (decrypt)
      cipher.DecryptCbc(iv, buffer.data(), buffer.size());
    else
      cipher.EncryptCbc(iv, buffer.data(), buffer.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

template <bool decrypt>
void BM_McryptCbc(benchmark::State& state) {
  auto key = BenchKey();
  std::vector<uint8_t> iv(32, 0), buffer(cipherBufferBytes, 0x42);
  MCRYPT m = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr,
                                const_cast<char*>("cbc"), nullptr);
  if (m == MCRYPT_FAILED || mcrypt_generic_init(m, key.data(), int(key.size()), iv.data()) < 0) {
    state.SkipWithError("libmcrypt has no rijndael-256");
    return;
  }
  for (auto _ : state) {
    if (decrypt)
      mdecrypt_generic(m, buffer.data(), int(buffer.size()));
    else
      mcrypt_generic(m, buffer.data(), int(buffer.size()));
    benchmark::ClobberMemory();
  }
  mcrypt_generic_deinit(m);
  mcrypt_module_close(m);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

BENCHMARK(BM_OursCbc<false>)->Name("BM_OursCbcEncrypt");
BENCHMARK(BM_McryptCbc<false>)->Name("BM_McryptCbcEncrypt");
BENCHMARK(BM_OursCbc<true>)->Name("BM_OursCbcDecrypt");
BENCHMARK(BM_McryptCbc<true>)->Name("BM_McryptCbcDecrypt");

// Prints the usual table, then the ratios the goals are stated in.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With --benchmark_repetitions the median stands for the benchmark.
    for (const auto& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians[name] = r.GetAdjustedRealTime();
      else if (r.run_type == Run::RT_Iteration)
        seconds[name] = r.GetAdjustedRealTime();
      if (name == "BM_Interleaved" && r.run_type == Run::RT_Iteration)
        for (const auto& [counter, value] : r.counters) interleaved[counter].push_back(value);
    }
  }
  void Ratios() {
    for (const auto& [name, t] : medians) seconds[name] = t;
    auto ratio = [&](const char* a, const char* b, const char* label, const char* goal) {
      if (seconds.count(a) && seconds.count(b))
        std::printf("%-34s %6.3f   (goal %s)\n", label, seconds.at(a) / seconds.at(b), goal);
    };
    std::printf("\n");
    ratio("BM_SaveInt", "BM_Pbkdf2", "Save(int) / PBKDF2", "<= 1.3");
    ratio("BM_LoadInt", "BM_Pbkdf2", "Load(int) / PBKDF2", "<= 1.3");
    ratio("BM_SaveStars", "BM_Pbkdf2", "Save(85 ints) / PBKDF2", "<= 1.3");
    ratio("BM_LoadStars", "BM_Pbkdf2", "Load(85 ints) / PBKDF2", "<= 1.3");
    // Throughput ratio: their time over ours.
    ratio("BM_McryptCbcEncrypt", "BM_OursCbcEncrypt", "CBC encrypt ours / libmcrypt", ">= 1.0");
    ratio("BM_McryptCbcDecrypt", "BM_OursCbcDecrypt", "CBC decrypt ours / libmcrypt", ">= 1.0");
    // The interleaved runs: min and median over the repetitions.
    for (auto& [counter, values] : interleaved) {
      std::sort(values.begin(), values.end());
      std::printf("interleaved %-22s min %6.3f median %6.3f of %zu   (goal <= 1.3)\n", counter.c_str(),
                  values.front(), values[values.size() / 2], values.size());
    }
  }
  std::map<std::string, double> seconds, medians;
  std::map<std::string, std::vector<double>> interleaved;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Ratios();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(BenchDir(), ec);
  return 0;
}
