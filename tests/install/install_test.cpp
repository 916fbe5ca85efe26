// The install: into a scratch prefix, as a packager or a player would run it, then the
// installed game started from an unrelated directory, then the uninstall.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdl/PngFile.h"

namespace {

namespace fs = std::filesystem;

const std::string kAppId = "org.huebound.Huebound";

struct Result {
  int exitCode = -1;
  std::string out;  // stdout and stderr together
};

Result Shell(const std::string& cmd) {
  Result r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool OnPath(const std::string& tool) { return Shell("command -v " + tool + " >/dev/null").exitCode == 0; }

// The build's own install manifest is put back as it was, so a player's earlier `make
// install` can still be uninstalled after the suite ran.
class KeepManifest {
 public:
  KeepManifest() : path_(fs::path(HUEBOUND_BINARY_DIR) / "install_manifest.txt"), saved_(ReadFile(path_)) {}
  ~KeepManifest() {
    if (saved_) std::ofstream(path_, std::ios::binary) << *saved_;
    else fs::remove(path_);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  std::optional<std::string> saved_;
};

TEST(InstallTest, InstalledGameRunsFromAnywhereOnItsOwnFilesAndUninstallRemovesThem) {
  char tmpl[] = "/tmp/huebound-install-XXXXXX";
  const fs::path root = mkdtemp(tmpl);
  const fs::path prefix = root / "prefix", elsewhere = root / "elsewhere";
  fs::create_directories(elsewhere);
  KeepManifest manifest;

  Result install = Shell("cmake --install " + Quote(HUEBOUND_BINARY_DIR) + " --prefix " + Quote(prefix.string()));
  ASSERT_EQ(install.exitCode, 0) << install.out;

  const fs::path share = prefix / "share";
  for (const fs::path& p : {prefix / "bin/huebound", prefix / "bin/huebound-save",
                            share / "huebound/levels/level-01.json", share / "huebound/levels/endless-jump.json",
                            share / "huebound/fonts/DejaVuSans.ttf", share / "huebound/fonts/DejaVuSans-Bold.ttf",
                            share / "applications" / (kAppId + ".desktop"),
                            share / "metainfo" / (kAppId + ".metainfo.xml")})
    EXPECT_TRUE(fs::is_regular_file(p)) << p;

  // Icons.
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string px = std::to_string(size);
    auto icon = engine::sdl::ReadPng((share / "icons/hicolor" / (px + "x" + px) / "apps" / (kAppId + ".png")).string());
    ASSERT_TRUE(icon) << size;
    EXPECT_EQ(icon->width, size);
    EXPECT_EQ(icon->height, size);
    // Drawn, not blank: a clear margin at the corner, the opaque tile at the centre.
    EXPECT_EQ(icon->at(0, 0)[3], 0) << size;
    EXPECT_EQ(icon->at(size / 2, size / 2)[3], 255) << size;
  }

  // Checkers.
  ASSERT_TRUE(OnPath("desktop-file-validate") && OnPath("appstreamcli"))
      << "desktop-file-validate and appstreamcli come with scripts/setup";
  Result desktop = Shell("desktop-file-validate " + Quote((share / "applications" / (kAppId + ".desktop")).string()));
  EXPECT_EQ(desktop.exitCode, 0) << desktop.out;
  EXPECT_EQ(desktop.out, "") << "warnings or hints from desktop-file-validate";
  Result appstream = Shell("appstreamcli validate --no-net --explain " +
                         Quote((share / "metainfo" / (kAppId + ".metainfo.xml")).string()));
  EXPECT_EQ(appstream.exitCode, 0) << appstream.out;
  EXPECT_EQ(appstream.out.find("W:"), std::string::npos) << appstream.out;
  EXPECT_NE(ReadFile(share / "metainfo" / (kAppId + ".metainfo.xml"))->find("money-advertising"), std::string::npos)
      << "the content rating says the game shows advertising";
  // The launcher entry and the metadata speak the catalogues' languages.
  const std::string entry = *ReadFile(share / "applications" / (kAppId + ".desktop"));
  const std::string metainfo = *ReadFile(share / "metainfo" / (kAppId + ".metainfo.xml"));
  for (const char* lang : {"de", "ru", "ja", "zh_CN"}) {
    EXPECT_NE(entry.find(std::string("\nComment[") + lang + "]="), std::string::npos) << lang;
    EXPECT_NE(metainfo.find(std::string("<summary xml:lang=\"") + lang + "\">"), std::string::npos) << lang;
  }
  EXPECT_TRUE(fs::is_regular_file(share / "huebound/locale/de/LC_MESSAGES/huebound.mo"));
  EXPECT_TRUE(fs::is_regular_file(share / "huebound/fonts/NotoSansCJKjp-Regular.otf"));

  // The installed game.
  // Nothing points it at the build tree: no asset variable, another working directory.
  const std::string game = "cd " + Quote(elsewhere.string()) + " && env -u HUEBOUND_ASSETS " +
                           Quote((prefix / "bin/huebound").string()) + " --headless --data-dir " +
                           Quote((root / "data").string());
  Result play = Shell(game + " --scene 9 --autoplay --frames 3600");
  EXPECT_EQ(play.exitCode, 0) << play.out;
  EXPECT_NE(play.out.find("\nwon score "), std::string::npos) << play.out;
  // The level it read was the installed one: damaged there, it is refused naming that file.
  const fs::path level2 = share / "huebound/levels/level-02.json";
  std::ofstream(level2, std::ios::binary) << "{ not a level";
  Result broken = Shell(game + " --scene 10 --frames 10");
  EXPECT_EQ(broken.exitCode, 2) << broken.out;
  EXPECT_NE(broken.out.find(fs::canonical(level2).string()), std::string::npos) << broken.out;
  // And no data folder of the source or build tree is compiled into what was installed
  // (a sanitizer build names its source files for its reports, so whole source paths may be
  // there; a folder the game could read its files from may not).
  auto exe = ReadFile(prefix / "bin/huebound");
  ASSERT_TRUE(exe);
  EXPECT_EQ(exe->find(std::string(HUEBOUND_SOURCE_DIR) + "/assets"), std::string::npos);
  EXPECT_EQ(exe->find(std::string(HUEBOUND_BINARY_DIR) + "/assets"), std::string::npos);
  EXPECT_EQ(exe->find(std::string(HUEBOUND_SOURCE_DIR) + std::string(1, '\0')), std::string::npos);

  // Uninstall.
  Result uninstall = Shell("cmake -DMANIFEST=" + Quote(manifest.path().string()) + " -P " +
                         Quote(std::string(HUEBOUND_SOURCE_DIR) + "/cmake/Uninstall.cmake"));
  EXPECT_EQ(uninstall.exitCode, 0) << uninstall.out;
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(prefix))
    if (!e.is_directory()) left.push_back(e.path().string());
  EXPECT_TRUE(left.empty()) << left.size() << " files left, first " << (left.empty() ? "" : left[0]);
  EXPECT_FALSE(fs::exists(share / "huebound")) << "the game's own data directory goes with its files";

  fs::remove_all(root);
}

}  // namespace
