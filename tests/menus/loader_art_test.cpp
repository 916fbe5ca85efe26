// With a window, the opening loader paints only home's art before home appears; its workers
// paint the rest after it. A screen opened right after home gets that art whole: every
// sprite there shows the same pixels as the same art painted on its own.
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "content/art/ArtLibrary.h"
#include "engine/render/Render.h"
#include "menus/menu_fixture.h"

namespace menus_test {
namespace {

namespace art = content::art;

// For the length of a test, the engine runs as with a window: the loader has workers and
// the art is painted up front, as a player's start paints it.
struct WindowedRun {
  WindowedRun() { engine::Application::SetHeadless(false); }
  ~WindowedRun() {
    engine::SceneManager::StopBackgroundWork();
    engine::Application::SetHeadless(true);
  }
};

// Every sprite the loaded scenes show, by name, with the images and renderers showing it.
std::map<std::string, engine::SpritePtr> SpritesShown() {
  std::map<std::string, engine::SpritePtr> shown;
  for (engine::UIImage* image : engine::FindAll<engine::UIImage>())
    if (image->sprite) shown[image->sprite->name] = image->sprite;
  for (engine::SpriteRenderer* r : engine::FindAll<engine::SpriteRenderer>())
    if (r->sprite) shown[r->sprite->name] = r->sprite;
  return shown;
}

TEST_F(MenuTest, AScreenOpenedRightAfterHomeShowsItsArtWhole) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "the browser build has no worker threads";
#endif
  std::map<int, std::map<std::string, engine::SpritePtr>> shown;
  {
    WindowedRun windowed;
    Load(SceneIndex::opening);
    for (int frame = 0; frame < 2000 && Active() != SceneIndex::home; ++frame) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Active(), SceneIndex::home);
    for (int scene : {SceneIndex::normalSelect, SceneIndex::store}) {
      Load(scene);
      ASSERT_EQ(Active(), scene);
      shown[scene] = SpritesShown();
    }
  }
  // The same screens opened again once all the art is there show no sprite that was
  // missing then (a second visit only lacks the first visit's hint)...
  for (const auto& [scene, sprites] : shown) {
    Load(scene);
    for (const auto& [name, sprite] : SpritesShown()) EXPECT_EQ(sprites.count(name), 1u) << name << " in scene " << scene;
  }
  // ...and a library of its own that paints each picture when asked the same pictures,
  // whoever painted them and when.
  art::ArtLibrary alone;
  std::map<std::string, engine::SpritePtr> reference;
  for (const engine::SpritePtr& s : alone.AllSprites()) reference[s->name] = s;
  for (const auto& [scene, sprites] : shown) {
    SCOPED_TRACE(scene);
    int compared = 0;
    for (const auto& [name, sprite] : sprites) {
      SCOPED_TRACE(name);
      const auto pixels = sprite->Pixels();
      ASSERT_TRUE(pixels);
      ASSERT_EQ(pixels->rgba.size(), static_cast<size_t>(pixels->width) * pixels->height * 4);
      auto same = reference.find(name);
      if (same == reference.end()) continue;  // a plate cut from library art, or a label's
      EXPECT_EQ(pixels->rgba, same->second->Pixels()->rgba);
      ++compared;
    }
    EXPECT_GT(compared, 3);
  }
}

}  // namespace
}  // namespace menus_test
