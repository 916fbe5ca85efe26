#pragma once
// Catalogues of a test's own, written as .po text and compiled by msgfmt as the build
// compiles po/, into DIR/<code>/LC_MESSAGES/huebound.mo (engine::SetCatalogueDirectories).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

inline void WriteCatalogue(const std::string& root, const std::string& code, const std::string& pluralForms,
                           const std::string& entries) {
  const std::filesystem::path dir = std::filesystem::path(root) / code / "LC_MESSAGES";
  std::filesystem::create_directories(dir);
  const std::string po = (dir / "huebound.po").string(), mo = (dir / "huebound.mo").string();
  std::ofstream(po) << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Plural-Forms: "
                    << pluralForms << "\\n\"\n\n"
                    << entries;
  ASSERT_EQ(std::system(("msgfmt -o '" + mo + "' '" + po + "'").c_str()), 0) << po;
}

}  // namespace testing_support
