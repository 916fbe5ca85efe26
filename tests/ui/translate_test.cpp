// The translation call over catalogues compiled by msgfmt, as the build compiles po/: texts
// and their plural forms by each language's own rule, placeholders a translation reorders,
// and the source text wherever a catalogue has none (untranslated, fuzzy, missing, damaged);
// the language the system asks for, read as gettext reads it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Translate.h"
#include "support/Catalogues.h"
#include "support/HeadlessGame.h"

namespace {

namespace fs = std::filesystem;

// Catalogues of a test's own, compiled from .po texts as the build compiles po/.
class TranslateTest : public testing_support::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    root = dataDir + "/locale";
    engine::SetCatalogueDirectories({root});
  }

  void Catalogue(const std::string& code, const std::string& pluralForms, const std::string& entries) {
    testing_support::WriteCatalogue(root, code, pluralForms, entries);
  }

  std::string root;
};

constexpr const char* kCoins =
    "msgid \"You need %s more coin\"\nmsgid_plural \"You need %s more coins\"\n";

TEST_F(TranslateTest, TextsComeFromTheChosenCatalogueAndFallBackToTheSource) {
  Catalogue("de", "nplurals=2; plural=(n != 1);",
            "msgid \"Play levels\"\nmsgstr \"Level spielen\"\n\n"
            "msgid \"Store\"\nmsgstr \"\"\n\n"  // untranslated
            "#, fuzzy\nmsgid \"Settings\"\nmsgstr \"Einstellungen\"\n\n"
            "msgid \"Page %s of %s\"\nmsgstr \"%2$s Seiten, dies ist %1$s\"\n");
  EXPECT_EQ(engine::tr("Play levels"), "Play levels") << "the source texts until a language is chosen";
  ASSERT_TRUE(engine::SetLanguage("de"));
  EXPECT_EQ(engine::Language(), "de");
  EXPECT_EQ(engine::tr("Play levels"), "Level spielen");
  EXPECT_EQ(engine::tr("Store"), "Store") << "an untranslated entry shows the source text";
  EXPECT_EQ(engine::tr("Settings"), "Settings") << "a fuzzy entry is no translation";
  EXPECT_EQ(engine::tr("Not in the catalogue"), "Not in the catalogue");
  EXPECT_EQ(engine::Format(engine::tr("Page %s of %s"), {"2", "7"}), "7 Seiten, dies ist 2");

  const int serial = engine::LanguageSerial();
  EXPECT_TRUE(engine::SetLanguage(""));
  EXPECT_GT(engine::LanguageSerial(), serial) << "a label written once can tell the language changed";
  EXPECT_EQ(engine::tr("Play levels"), "Play levels");
}

TEST_F(TranslateTest, PluralsFollowEachLanguagesOwnRule) {
  Catalogue("pl", "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
            std::string(kCoins) + "msgstr[0] \"one %s\"\nmsgstr[1] \"few %s\"\nmsgstr[2] \"many %s\"\n");
  Catalogue("fr", "nplurals=2; plural=(n > 1);",
            std::string(kCoins) + "msgstr[0] \"un %s\"\nmsgstr[1] \"des %s\"\n");
  Catalogue("ja", "nplurals=1; plural=0;", std::string(kCoins) + "msgstr[0] \"%s枚\"\n");
  // A rule nested past reason reads as English's, rather than running the stack out.
  Catalogue("it", "nplurals=2; plural=" + std::string(100000, '(') + "n != 1" + std::string(100000, ')') + ";",
            std::string(kCoins) + "msgstr[0] \"una %s\"\nmsgstr[1] \"tante %s\"\n");
  Catalogue("nl", "nplurals=2; plural=" + std::string(100000, '!') + "n;",
            std::string(kCoins) + "msgstr[0] \"een %s\"\nmsgstr[1] \"veel %s\"\n");
  struct Case {
    const char* language;
    long long n;
    const char* form;
  };
  const Case cases[] = {
      {"pl", 1, "one %s"},  {"pl", 2, "few %s"},   {"pl", 4, "few %s"},  {"pl", 5, "many %s"},
      {"pl", 12, "many %s"}, {"pl", 22, "few %s"}, {"pl", 25, "many %s"}, {"pl", 0, "many %s"},
      {"fr", 0, "un %s"},   {"fr", 1, "un %s"},    {"fr", 2, "des %s"},
      {"ja", 1, "%s枚"},    {"ja", 7, "%s枚"},
      {"it", 1, "una %s"},  {"it", 3, "tante %s"}, {"nl", 1, "een %s"}, {"nl", 4, "veel %s"},
      {"", 1, "You need %s more coin"}, {"", 0, "You need %s more coins"}, {"", 2, "You need %s more coins"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(engine::SetLanguage(c.language)) << c.language;
    EXPECT_EQ(engine::trn("You need %s more coin", "You need %s more coins", c.n), c.form)
        << c.language << " n=" << c.n;
  }
}

TEST_F(TranslateTest, ABrokenOrMissingCatalogueShowsTheSourceTextsAndSaysWhy) {
  fs::create_directories(root + "/it/LC_MESSAGES");
  std::ofstream(root + "/it/LC_MESSAGES/huebound.mo") << "not a catalogue";
  Catalogue("de", "nplurals=2; plural=(n != 1);", "msgid \"Store\"\nmsgstr \"Laden\"\n");
  ASSERT_TRUE(engine::SetLanguage("de"));
  for (const char* code : {"it", "nl", "../de", "de/../de"}) {
    engine::Debug::ClearEntries();
    EXPECT_FALSE(engine::SetLanguage(code)) << code;
    EXPECT_EQ(engine::Language(), "") << code;
    EXPECT_EQ(engine::tr("Store"), "Store") << code;
    EXPECT_EQ(engine::Debug::entries().size(), 1u) << code << ": one warning says why";
  }
}

TEST_F(TranslateTest, FormatInsertsOnlyItsArgumentsWhateverATranslationWrites) {
  struct Case {
    const char* pattern;
    const char* out;
  };
  const Case cases[] = {
      {"Loading %s%%", "Loading 42%"},
      {"%2$s, %1$s", "b, a"},
      {"%s %s %s", "a b %s"},  // a placeholder with no argument stays as written
      {"%d %n %5$s %", "%d %n %5$s %"},  // nothing printf would read is read
  };
  for (const Case& c : cases) {
    const std::string out = c.pattern == std::string("Loading %s%%") ? engine::Format(c.pattern, {"42"})
                                                                      : engine::Format(c.pattern, {"a", "b"});
    EXPECT_EQ(out, c.out) << c.pattern;
  }
}

// Sets the locale variables of one case and puts back what was there.
class Environment {
 public:
  explicit Environment(const std::map<std::string, std::string>& values) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      if (const char* old = getenv(name)) saved_[name] = old;
      unsetenv(name);
    }
    for (const auto& [name, value] : values) setenv(name.c_str(), value.c_str(), 1);
  }
  ~Environment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::map<std::string, std::string> saved_;
};

TEST_F(TranslateTest, SystemLanguageIsReadAsGettextReadsIt) {
  for (const char* code : {"de", "fr", "pt_BR", "zh_CN"}) Catalogue(code, "nplurals=1; plural=0;", "");
  struct Case {
    std::map<std::string, std::string> env;
    const char* language;
  };
  const Case cases[] = {
      {{}, ""},
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "de_AT@euro"}}, "de"},
      {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, "de"},
      {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LC_ALL", "fr_CA.UTF-8"}}, "fr"},
      {{{"LANGUAGE", "fr:de"}, {"LANG", "de_DE.UTF-8"}}, "fr"},
      {{{"LANGUAGE", "it:de"}}, "de"},  // the first of the list with a catalogue
      {{{"LANGUAGE", "de"}, {"LANG", "C"}}, "de"},  // named languages count under the C locale
      {{{"LANGUAGE", "en:de"}}, ""},  // English first: the source texts
      {{{"LANG", "C.UTF-8"}}, ""},
      {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
      {{{"LANGUAGE", "pt-BR"}}, "pt_BR"},  // as a browser writes it
      {{{"LANGUAGE", "pt"}}, "pt_BR"},     // a bare language takes its one catalogue
      {{{"LANGUAGE", "zh"}}, "zh_CN"},
      {{{"LANG", "pt_PT.UTF-8"}}, ""},  // but another territory's is not its own
      {{{"LANG", "zh_TW.UTF-8"}}, ""},
      {{{"LANGUAGE", "../../etc:de"}}, "de"},
  };
  for (const Case& c : cases) {
    Environment env(c.env);
    std::string described;
    for (const auto& [name, value] : c.env) described += name + "=" + value + " ";
    EXPECT_EQ(engine::SystemLanguage(), c.language) << described;
  }
}

}  // namespace
