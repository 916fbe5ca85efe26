// The arrows between the folders point down: no file includes a folder above its own, so
// a loop between the game's libraries cannot come back unnoticed.
#include <gtest/gtest.h>

#include "layers/include_order.h"

namespace {

TEST(IncludeOrder, NoFileIncludesAFolderAboveItsOwn) {
  const std::vector<std::string> upward = layers::UpwardIncludes(HUEBOUND_SOURCE_DIR);
  std::string list;
  for (const std::string& line : upward) list += "  " + line + "\n";
  EXPECT_TRUE(upward.empty()) << "upward includes:\n" << list;
}

// The check itself, on a small tree: one upward include and one question about a file
// above, beside includes that are allowed.
TEST(IncludeOrder, FindsUpwardIncludesInAFixture) {
  const std::vector<std::string> upward =
      layers::UpwardIncludes(std::string(HUEBOUND_SOURCE_DIR) + "/tests/layers/fixture");
  EXPECT_EQ(upward, (std::vector<std::string>{"flow/AsksAboutMenus.h:4: includes menus/StoreCanvas.h",
                                              "state/IncludesUpward.h:4: includes playfield/Level.h"}));
}

TEST(IncludeOrder, ArtAndSoundStandOnTheEngineAlone) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  for (Case c : {Case{"content/art/Faces.cpp", "engine/core/Math.h", true},
                 Case{"content/art/Faces.cpp", "state/Game.h", false},
                 Case{"content/sound/Songs.cpp", "content/Assets.h", false},
                 Case{"content/Assets.cpp", "content/art/ArtLibrary.h", true},
                 Case{"modes/JumpingBall.cpp", "flow/UiManager.h", true},
                 Case{"ads/AdManager.cpp", "flow/UiManager.h", false}})
    EXPECT_EQ(layers::MayInclude(layers::FolderOf(c.from), layers::FolderOf(c.to)), c.allowed)
        << c.from << " -> " << c.to;
}

}  // namespace
