// How long the procedural art takes to prepare: the whole library on one thread (what a
// loader stepping one step per frame pays in total), on all cores (PrepareAll's default),
// and the pieces a play scene needs first.
#include <benchmark/benchmark.h>

#include "content/art/ArtLibrary.h"
#include "engine/app/Application.h"

namespace art = content::art;

// Paints as a windowed start does: a headless program paints a picture only when its pixels
// are asked for, which nothing here does, and would time next to nothing.
static const bool kPaintsAsAWindowDoes = (engine::Application::SetHeadless(false), true);

static void BM_PrepareAllOneThread(benchmark::State& state) {
  for (auto _ : state) {
    art::ArtLibrary library;
    library.PrepareAll({}, 1);
    benchmark::DoNotOptimize(library.prepared());
  }
}
BENCHMARK(BM_PrepareAllOneThread)->Unit(benchmark::kMillisecond);

static void BM_PrepareAllThreads(benchmark::State& state) {
  for (auto _ : state) {
    art::ArtLibrary library;
    library.PrepareAll({}, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(library.prepared());
  }
}
BENCHMARK(BM_PrepareAllThreads)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each preparation step alone, on one thread, to keep the step weights honest.
static void BM_Step(benchmark::State& state) {
  const size_t index = static_cast<size_t>(state.range(0));
  std::string name;
  for (auto _ : state) {
    art::ArtLibrary library;
    auto steps = library.PreparationSteps();
    name = steps[index].name;
    steps[index].run();
  }
  state.SetLabel(name);
}
BENCHMARK(BM_Step)->DenseRange(0, 38)->Unit(benchmark::kMillisecond);

static void BM_PaintBall(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(art::PaintBall(4, true).ToImage());
}
BENCHMARK(BM_PaintBall)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
