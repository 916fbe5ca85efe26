// huebound-icons: draws the program's icon with the game's own art code.
//   huebound-icons OUT_DIR ICON_NAME   the launcher icon at the usual hicolor theme sizes,
//                                      OUT_DIR/hicolor/NxN/apps/ICON_NAME.png (the install)
//   huebound-icons --page OUT_DIR      the page's favicon and its home-screen icons
//                                      (OUT_DIR/icon-192.png, icon-512.png,
//                                      icon-maskable-512.png, favicon.png)
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/art/Interface.h"
#include "engine/sdl/PngFile.h"

namespace {
// The sizes launchers and menus ask the icon theme for.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

struct PageIcon {
  const char* file;
  int size;
  content::art::IconShape shape;
};
// What an installable page names in its manifest (192 and 512, one maskable), and its tab's
// icon.
constexpr PageIcon kPageIcons[] = {
    {"icon-192.png", 192, content::art::IconShape::tile},
    {"icon-512.png", 512, content::art::IconShape::tile},
    {"icon-maskable-512.png", 512, content::art::IconShape::maskable},
    {"favicon.png", 48, content::art::IconShape::tile},
};

bool Write(const std::filesystem::path& file, int size, content::art::IconShape shape) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (engine::sdl::WritePng(file.string(), content::art::PaintAppIcon(size, shape).ToImage())) return true;
  std::fprintf(stderr, "huebound-icons: cannot write %s\n", file.string().c_str());
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--page") {
    for (const PageIcon& icon : kPageIcons)
      if (!Write(std::filesystem::path(argv[2]) / icon.file, icon.size, icon.shape)) return 1;
    return 0;
  }
  if (argc != 3 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: huebound-icons OUT_DIR ICON_NAME\n       huebound-icons --page OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string name = argv[2];
  for (int size : kSizes) {
    const std::string px = std::to_string(size);
    if (!Write(out / "hicolor" / (px + "x" + px) / "apps" / (name + ".png"), size, content::art::IconShape::tile))
      return 1;
  }
  return 0;
}
