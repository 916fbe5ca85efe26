// How long the whole sound library takes to synthesise (the opening loader waits for it),
// and each music loop on its own.
#include <benchmark/benchmark.h>

#include "content/sound/SoundLibrary.h"

namespace {

void PrepareWholeLibrary(benchmark::State& state) {
  for (auto _ : state) {
    content::sound::SoundLibrary library;
    library.PrepareAll();
    benchmark::DoNotOptimize(library.IsPrepared());
  }
}
BENCHMARK(PrepareWholeLibrary)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void PrepareOneClip(benchmark::State& state) {
  const std::string name = content::sound::SoundLibrary::Names()[state.range(0)];
  state.SetLabel(name);
  for (auto _ : state) {
    content::sound::SoundLibrary library;
    benchmark::DoNotOptimize(library.Find(name));
  }
}
BENCHMARK(PrepareOneClip)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
