// The game in every language of po/LINGUAS, run as a tester would: `LANGUAGE=de huebound
// --headless --scene N --dump-ui FILE` lists the language's own texts on every screen, each
// label a translation of the catalogue (or a number or the game's name); in English each is
// a source text of the template, so a text the player sees that skips the catalogues shows
// here. The catalogues themselves are complete (nothing untranslated or fuzzy) and the
// template is what `make pot` makes of the sources today.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Po.h"
#include "support/Shell.h"

namespace {

namespace fs = std::filesystem;
const std::string kSource = HUEBOUND_SOURCE_DIR, kBinary = HUEBOUND_BINARY_DIR;

using Result = testing_support::ShellResult;
using testing_support::Shell;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Linguas() {
  std::vector<std::string> out;
  std::istringstream in(Read(kSource + "/po/LINGUAS"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    for (std::string code; words >> code;) out.push_back(code);
  }
  return out;
}

// A text of the catalogue with its placeholders open to any value.
std::regex Pattern(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  std::string escaped = std::regex_replace(text, special, R"(\$&)");
  escaped = std::regex_replace(escaped, std::regex(R"(%(\d+\$)?s)"), "([\\s\\S]+)");
  escaped = std::regex_replace(escaped, std::regex("%%"), "%");
  return std::regex("^" + escaped + "$");
}

// What a label may show without a catalogue: numbers and signs, the game's name (the same
// in every language), a colour key's letter.
bool NeedsNoCatalogue(const std::string& text) {
  static const std::regex numeric(R"(^[0-9 .,:%+=?/X\-]*$)");
  if (std::regex_match(text, numeric)) return true;
  for (const char* kept : {"Huebound", "\xE2\x89\xA0", "6\xE2\x87\x84"})  // ≠, and 6 with the swapping arrow
    if (text == kept) return true;
  // The thousands of a language that groups them with a (narrow) no-break space.
  std::string plain = std::regex_replace(text, std::regex("\xC2\xA0|\xE2\x80\xAF"), "");
  return std::regex_match(plain, numeric) || std::regex_match(text, std::regex("^[A-Z]$"));
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \n"), b = s.find_last_not_of(" \n");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The screens a player meets: the opening, home, the store, both selects (each with its
// first-visit card), an endless run and a level.
std::vector<int> Screens() {
#if defined(__SANITIZE_ADDRESS__)
  return {1, 3};  // each start is slow under the sanitizers
#else
  return {0, 1, 2, 3, 4, 5, 9};
#endif
}

class TranslationsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/huebound-lang-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The label texts of one screen in `language`; the tests' pseudo-language is found through
  // an asset directory that carries its catalogue.
  std::vector<std::string> Labels(const std::string& language, int scene) {
    std::string env = "LANGUAGE=" + language;
    if (language == "xx") {
      const fs::path assets = fs::path(dir) / "assets";
      fs::create_directories(assets);
      fs::create_directory_symlink(kSource + "/assets/levels", assets / "levels", ec);
      fs::create_directory_symlink(kBinary + "/test-locale", assets / "locale", ec);
      env += " HUEBOUND_ASSETS='" + assets.string() + "'";
    }
    const std::string out = dir + "/ui-" + std::to_string(scene) + ".json";
    const Result r = Shell("env " + env + " " + HUEBOUND_EXE + " --headless --scene " + std::to_string(scene) +
                           " --frames 5 --data-dir '" + dir + "/data-" + language + "' --dump-ui '" + out + "'");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const nlohmann::json dump = nlohmann::json::parse(Read(out), nullptr, false);
    std::vector<std::string> labels;
    if (dump.is_discarded()) {
      ADD_FAILURE() << "no dump of scene " << scene;
      return labels;
    }
    for (const auto& item : dump["items"])
      if (std::string text = Trim(item["text"].get<std::string>()); !text.empty()) labels.push_back(text);
    return labels;
  }

  // Every label of every screen is one of `entries`' texts (translations, or for English
  // the source texts), its placeholders filled.
  void ExpectEveryLabelFrom(const std::string& language, const std::vector<testing_support::PoEntry>& entries) {
    std::vector<std::regex> patterns;
    for (const testing_support::PoEntry& e : entries)
      for (const std::string& s : e.msgstr) patterns.push_back(Pattern(s));
    int shown = 0, translated = 0;
    for (int scene : Screens()) {
      for (const std::string& label : Labels(language, scene)) {
        ++shown;
        if (NeedsNoCatalogue(label)) continue;
        bool found = false;
        for (const std::regex& p : patterns) found = found || std::regex_match(label, p);
        EXPECT_TRUE(found) << language << ", scene " << scene << ": \"" << label << "\" is no text of the catalogue";
        ++translated;
      }
    }
    EXPECT_GT(translated, 10) << language << ": the screens showed " << shown << " labels";
  }

  std::string dir;
  std::error_code ec;
};

TEST_P(TranslationsTest, EveryScreenShowsTheLanguagesOwnTexts) {
  const std::string language = GetParam();
  const fs::path po = language == "xx" ? fs::path(kBinary) / "test-locale/xx.po" : fs::path(kSource) / "po" / (language + ".po");
  std::vector<testing_support::PoEntry> entries = testing_support::ReadPo(po);
  ASSERT_FALSE(entries.empty()) << po;
  // A translation that is the same as its source (a "Shop" in German) is no proof the
  // catalogue was read: the check is of the texts that differ.
  ExpectEveryLabelFrom(language, entries);
  std::vector<std::string> home = Labels(language, 1);
  EXPECT_EQ(std::count(home.begin(), home.end(), "Play levels"), 0) << language << ": home is still in English";
}

std::vector<std::string> Languages() {
  std::vector<std::string> out = Linguas();
  out.push_back("xx");
  return out;
}

INSTANTIATE_TEST_SUITE_P(Linguas, TranslationsTest, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

class SourceTextsTest : public TranslationsTest {};

TEST_F(SourceTextsTest, EveryLabelInEnglishIsATextOfTheTemplate) {
  std::vector<testing_support::PoEntry> entries = testing_support::ReadPo(kSource + "/po/huebound.pot");
  for (testing_support::PoEntry& e : entries) e.msgstr.push_back(e.msgid);
  ExpectEveryLabelFrom("en", entries);
}

// What keeps a catalogue from being complete against the template: a text it lacks, leaves
// untranslated or marks fuzzy (msgcmp), a fuzzy entry of any text (msgattrib), a placeholder
// the translation does not keep (msgfmt --check); "" when nothing does.
std::string Problems(const std::string& po, const std::string& pot) {
  std::string out;
  if (const Result cmp = Shell("msgcmp '" + po + "' '" + pot + "'"); cmp.exitCode != 0) out += cmp.out;
  if (const Result fuzzy = Shell("msgattrib --only-fuzzy --no-obsolete '" + po + "'"); !fuzzy.out.empty())
    out += "fuzzy entries:\n" + fuzzy.out;
  if (const Result check = Shell("msgfmt --check -o /dev/null '" + po + "'"); check.exitCode != 0) out += check.out;
  return out;
}

TEST(CataloguesTest, AnUntranslatedOrFuzzyEntryIsFound) {
  char tmpl[] = "/tmp/huebound-po-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string header =
      "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";
  std::ofstream(dir + "/t.pot") << header << "msgid \"Store\"\nmsgstr \"\"\n\nmsgid \"Quit\"\nmsgstr \"\"\n";
  std::ofstream(dir + "/whole.po") << header << "msgid \"Store\"\nmsgstr \"Laden\"\n\nmsgid \"Quit\"\nmsgstr \"Ende\"\n";
  std::ofstream(dir + "/untranslated.po") << header << "msgid \"Store\"\nmsgstr \"Laden\"\n\nmsgid \"Quit\"\nmsgstr \"\"\n";
  std::ofstream(dir + "/fuzzy.po") << header
                                   << "msgid \"Store\"\nmsgstr \"Laden\"\n\n#, fuzzy\nmsgid \"Quit\"\nmsgstr \"Ende\"\n";
  EXPECT_EQ(Problems(dir + "/whole.po", dir + "/t.pot"), "");
  EXPECT_NE(Problems(dir + "/untranslated.po", dir + "/t.pot"), "");
  EXPECT_NE(Problems(dir + "/fuzzy.po", dir + "/t.pot"), "");
  fs::remove_all(dir);
}

TEST(CataloguesTest, EveryCatalogueIsCompleteAndTheTemplateIsTheSourcesOwn) {
  char tmpl[] = "/tmp/huebound-pot-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const Result pot = Shell("python3 '" + kSource + "/scripts/pot' '" + dir + "/now.pot'");
  ASSERT_EQ(pot.exitCode, 0) << pot.out;
  EXPECT_EQ(Read(dir + "/now.pot"), Read(kSource + "/po/huebound.pot"))
      << "po/huebound.pot is not what `make pot` makes of the sources now: run it (and make update-po)";
  fs::remove_all(dir);

  const std::vector<std::string> linguas = Linguas();
  for (const std::string& language : linguas)
    EXPECT_EQ(Problems(kSource + "/po/" + language + ".po", kSource + "/po/huebound.pot"), "") << language;
}

}  // namespace
