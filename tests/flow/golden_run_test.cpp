// Golden runs: each play mode plays one real scene from a fixed seed and an input script to
// a fixed frame, and the hash of the final state is kept here. A change in behaviour shows
// as a changed hash; when it is meant, the new hash goes in with the change and its reason.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "engine/app/InputScript.h"
#include "flow/golden_run.h"
#include "flow/scene_fixture.h"

namespace flow_test {
namespace {

struct GoldenRun {
  const char* name;
  int scene;
  uint64_t seed;
  int frames;
  const char* script;  // under tests/flow/golden/
  uint64_t hash;
};

// Jump mode: a numbered level won, and the endless scene up to its second colour mode and
// a declined continue. In-box: the endless box past its third colour mode to a declined
// continue. Cannon and fall: a numbered level won.
const GoldenRun kRuns[] = {
    {"JumpLevel", kLevel1, 20, 60 * 40, "level-01.input", 0xab9eab2fc65d48baull},
    {"EndlessJump", kEndlessJump, 7, 60 * 60, "endless-jump.input", 0x234e4ac04945ac1eull},
    {"EndlessInBox", 6, 6, 60 * 130, "endless-inbox.input", 0x0808c7b28516b65full},
    {"CannonLevel", 33, 25, 60 * 40, "level-25.input", 0x52d8625ad2c97f66ull},
    {"FallLevel", 45, 37, 60 * 40, "level-37.input", 0x86052aa63044a20eull},
};

class GoldenRunTest : public SceneTest, public ::testing::WithParamInterface<GoldenRun> {};

TEST_P(GoldenRunTest, FinalStateHashIsKept) {
  const GoldenRun& run = GetParam();
  std::string error;
  auto script = engine::InputScript::Load(std::string(HUEBOUND_SOURCE_DIR) + "/tests/flow/golden/" + run.script, &error);
  ASSERT_TRUE(script) << error;
  engine::SceneManager::ClearRegistry();
  content::RegisterScenes();
  engine::Random::InitState(run.seed);
  engine::SceneManager::LoadScene(run.scene);
  for (int f = 0; f < run.frames; ++f) {
    script->ApplyFrame(engine::Time::frameCount + 1);
    Step();
  }
  const std::string state = DescribeRunState();
  char hash[32];
  std::snprintf(hash, sizeof hash, "0x%016" PRIx64, HashText(state));
  EXPECT_EQ(HashText(state), run.hash) << "final state (hash " << hash << "):\n" << state;
}

INSTANTIATE_TEST_SUITE_P(PlayModes, GoldenRunTest, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flow_test
