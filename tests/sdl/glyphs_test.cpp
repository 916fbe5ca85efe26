// Every language of po/LINGUAS is drawn without a missing-glyph box: each translated text
// has all its characters in the font the text layer picks for it (DejaVu Sans for Latin,
// Cyrillic and Greek; the cut-down Noto Sans CJK for Japanese and Chinese).
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <fstream>
#include <sstream>

#include "engine/sdl/SdlDraw.h"
#include "engine/ui/Translate.h"
#include "support/Po.h"

namespace {

TEST(GlyphsTest, EveryTranslatedTextHasAllItsGlyphs) {
  std::ifstream in(std::string(HUEBOUND_SOURCE_DIR) + "/po/LINGUAS");
  std::vector<std::string> languages;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    for (std::string code; words >> code;) languages.push_back(code);
  }
  ASSERT_FALSE(languages.empty());
  {
    engine::sdl::TextCache cache(nullptr);
    for (const std::string& language : languages) {
      ASSERT_TRUE(engine::SetLanguage(language)) << language;
      for (const auto& e : testing_support::ReadPo(std::string(HUEBOUND_SOURCE_DIR) + "/po/" + language + ".po"))
        for (const std::string& text : e.msgstr)
          for (bool bold : {false, true})
            EXPECT_TRUE(cache.Draws(text, bold)) << language << (bold ? " bold: " : ": ") << text;
    }
    engine::SetLanguage("");
    // A text in a script no font here has is told apart (the check can fail).
    EXPECT_FALSE(cache.Draws("\xE0\xA4\xB9\xE0\xA4\xBF", false)) << "Devanagari";
  }  // the fonts close before SDL_ttf does
  TTF_Quit();
}

}  // namespace
