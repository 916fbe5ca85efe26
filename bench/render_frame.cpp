// What the window build's drawing costs. The busiest play scene (bench/render_scene.h), with
// explosions in flight, is drawn frame after frame from the same frozen state:
//  - Game: the platform's Render (walk the scenes, sort, build the draw list, resolve it
//    into SDL calls, submit, present) against Bare: the same scene drawn by a plain SDL
//    program written from the scene's objects (bench/bare_draw.h), sharing nothing with the
//    engine's drawing but the renderer. Ratio runs the two in alternating blocks and reports
//    game / bare (goal: at most 1.25).
//  - Build: the walk, the draw list and its resolution into SDL calls alone, for scale;
//    PresentOnly: a frame with no drawing.
//  - The same frame on SDL's software renderer at the full design size, 1080x1920, as a
//    share of the 16.7 ms of a 60 Hz frame (goal: at most 25 %), against the bare program
//    on the same renderer in alternating blocks.
// Run: build/bench/render_frame (starts its own Xvfb when there is no DISPLAY).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <vector>

#include "bare_draw.h"
#include "render_scene.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::sdl::Batch;

constexpr int kSoftwareWidth = 1080, kSoftwareHeight = 1920;

bench::BusyScene* scene = nullptr;
bench::BareDrawer* bare = nullptr;
Batch captured;

void GameFrame() { scene->platform->Render(); }
void BareFrame() { bare->Frame(); }

void BM_Game(benchmark::State& state) {
  for (auto _ : state) GameFrame();
  state.counters["commands"] = static_cast<double>(captured.cmds.size());
}

void BM_Bare(benchmark::State& state) {
  for (auto _ : state) BareFrame();
}

void BM_Build(benchmark::State& state) {
  Batch list;
  for (auto _ : state) {
    scene->platform->BuildFrame(list);
    benchmark::DoNotOptimize(list.cmds.data());
  }
}

// Alternating blocks, so drift in the machine's speed falls on both sides alike.
void BM_RenderRatio(benchmark::State& state) {
  constexpr int kBlock = 10;
  double game = 0, bareTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) GameFrame();
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) BareFrame();
    auto t2 = Clock::now();
    game += std::chrono::duration<double>(t1 - t0).count();
    bareTime += std::chrono::duration<double>(t2 - t1).count();
  }
  double frames = static_cast<double>(state.iterations()) * kBlock;
  state.counters["game_ms"] = game / frames * 1e3;
  state.counters["bare_ms"] = bareTime / frames * 1e3;
  state.counters["ratio"] = bareTime > 0 ? game / bareTime : 0;
  state.counters["budget_share_pct"] = game / frames / bench::kBudgetSeconds * 100.0;
  state.counters["bare_share_pct"] = bareTime / frames / bench::kBudgetSeconds * 100.0;
}

// Presenting alone (no drawing): the floor under any frame on this renderer and display.
void BM_PresentOnly(benchmark::State& state) {
  SDL_Renderer* r = scene->platform->renderer();
  for (auto _ : state) SDL_RenderPresent(r);
}

void BM_SoftwareGame(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    GameFrame();
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  double perFrame = total / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = perFrame * 1e3;
  state.counters["budget_share_pct"] = perFrame / bench::kBudgetSeconds * 100.0;
}

// The accelerated window first; the software benchmarks, which run last, swap it for a
// fresh window on the software renderer (two windows at once would share SDL).
bool OpenPhase(bool software) {
  if (scene && scene->platform && scene->platform->software() == software) return true;
  delete bare;
  bare = nullptr;
  delete scene;
  captured.Clear();
  scene = new bench::BusyScene();
  if (software ? !scene->Open(true, kSoftwareWidth, kSoftwareHeight) : !scene->Open(false)) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(scene->platform->renderer(), &w, &h);
  bare = new bench::BareDrawer(scene->platform->renderer(), w, h);
  BareFrame();  // its textures and texts are made once, before any timing
  scene->platform->BuildFrame(captured);
  std::printf("%s renderer, %s, %zu draw commands\n", software ? "software" : "accelerated",
              scene->Describe().c_str(), captured.cmds.size());
  std::fflush(stdout);
  return true;
}

template <bool Software, void (*Body)(benchmark::State&)>
void InPhase(benchmark::State& state) {
  if (!OpenPhase(Software)) {
    state.SkipWithError("cannot open the window");
    return;
  }
  Body(state);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("Render/Game", InPhase<false, BM_Game>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Render/Bare", InPhase<false, BM_Bare>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Render/Build", InPhase<false, BM_Build>)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Render/Ratio", InPhase<false, BM_RenderRatio>)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(60)
      ->Repetitions(3)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
  benchmark::RegisterBenchmark("Software/Game", InPhase<true, BM_SoftwareGame>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Software/Bare", InPhase<true, BM_Bare>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Software/Ratio", InPhase<true, BM_RenderRatio>)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(20)
      ->Repetitions(3)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
  benchmark::RegisterBenchmark("Software/PresentOnly", InPhase<true, BM_PresentOnly>)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  delete bare;
  delete scene;
  scene = nullptr;
  benchmark::Shutdown();
  return 0;
}
