// huebound-icons: draws the program's launcher icon with the game's own art code at the
// usual hicolor theme sizes, for the install.
//   huebound-icons OUT_DIR ICON_NAME   writes OUT_DIR/hicolor/NxN/apps/ICON_NAME.png
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/art/Interface.h"
#include "engine/sdl/PngFile.h"

namespace {
// The sizes launchers and menus ask the icon theme for.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: huebound-icons OUT_DIR ICON_NAME\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string name = argv[2];
  for (int size : kSizes) {
    const std::string px = std::to_string(size);
    const std::filesystem::path dir = out / "hicolor" / (px + "x" + px) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string file = (dir / (name + ".png")).string();
    if (!engine::sdl::WritePng(file, content::art::PaintAppIcon(size).ToImage())) {
      std::fprintf(stderr, "huebound-icons: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
