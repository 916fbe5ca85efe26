// A headless game paints no picture: the real menus and endless play to a lost ball,
// bursts included, leave every sprite they show waiting for its pixels.
#include <gtest/gtest.h>

#include <set>

#include "content/art/ArtLibrary.h"
#include "engine/app/InputScript.h"
#include "engine/render/Render.h"
#include "flow/scene_fixture.h"

namespace flow_test {
namespace {

// The ids of the sprites, shown in the loaded scenes or in the art library, whose pixels
// waited and are now painted. Earlier tests in the same process may have asked for some; this test only
// checks what its own run adds.
std::set<uint64_t> PaintedSprites(std::set<uint64_t>* shown = nullptr) {
  std::set<uint64_t> painted;
  auto note = [&](const engine::SpritePtr& s) {
    if (!s) return;
    if (shown) shown->insert(s->id);
    if (s->painter && s->painted()) painted.insert(s->id);
  };
  for (const auto& s : content::art::Art().AllSprites()) note(s);
  for (auto* r : engine::FindAll<engine::SpriteRenderer>()) note(r->sprite);
  for (auto* i : engine::FindAll<engine::UIImage>()) note(i->sprite);
  for (auto* p : engine::FindAll<engine::ParticleSystem>()) note(p->shape.sprite);
  return painted;
}

TEST_F(SceneTest, HeadlessMenusAndPlayPaintNothing) {
  const std::set<uint64_t> before = PaintedSprites();
  engine::SceneManager::ClearRegistry();
  content::RegisterScenes();
  std::set<uint64_t> shown;
  for (int scene : {kHome, kStore, kNormalSelect, kEndlessSelect}) {
    Load(scene);
    const std::set<uint64_t> now = PaintedSprites(&shown);
    EXPECT_EQ(now, before) << "scene " << scene << " painted a sprite";
  }
  std::string error;
  auto script = engine::InputScript::Load(std::string(HUEBOUND_SOURCE_DIR) + "/tests/flow/golden/endless-jump.input", &error);
  ASSERT_TRUE(script) << error;
  engine::SceneManager::LoadScene(kEndlessJump);
  int bursts = 0;
  for (int f = 0; f < 60 * 60; ++f) {
    script->ApplyFrame(engine::Time::frameCount + 1);
    Step();
    for (auto* p : engine::FindAll<engine::ParticleSystem>()) bursts += p->shape.sprite && p->isPlaying();
  }
  EXPECT_GT(bursts, 0) << "the run bursts a wall or the ball";
  EXPECT_EQ(PaintedSprites(&shown), before) << "play painted a sprite";
  EXPECT_GT(shown.size(), 100u);
}

}  // namespace
}  // namespace flow_test
