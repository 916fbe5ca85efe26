// Numbers written the way the game's language groups them (German 12.345, French 12 345),
// whether or not the system has a locale for it; in the source texts, the locale's way.
#include "engine/ui/Translate.h"
#include "flow/NumberFormat.h"
#include "support/Catalogues.h"
#include "support/HeadlessGame.h"

namespace {

class LanguageNumbersTest : public testing_support::HeadlessGame {};

TEST_F(LanguageNumbersTest, ThousandsAreGroupedAsTheLanguageWritesThem) {
  const std::string root = dataDir + "/locale";
  for (const char* code : {"de", "fr", "pl", "ja", "pt_BR"})
    testing_support::WriteCatalogue(root, code, "nplurals=1; plural=0;", "");
  engine::SetCatalogueDirectories({root});
  NumberFormat::OverrideThousandsSeparator(std::nullopt);
  const std::string locales = NumberFormat::thousandsSeparator();
  struct Case {
    const char* language;
    long long value;
    const char* shown;
  };
  const Case cases[] = {
      {"de", 12345, "12.345"},          {"de", -1234567, "-1.234.567"}, {"de", 999, "999"},
      {"fr", 12345, "12\u202f345"},      {"pl", 12345, "12\u00a0345"},  {"ja", 12345, "12,345"},
      {"pt_BR", 1000000, "1.000.000"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(engine::SetLanguage(c.language));
    EXPECT_EQ(NumberFormat::N0(c.value), c.shown) << c.language;
  }
  // A test's pinned separator still wins; the source texts go back to the locale's.
  NumberFormat::OverrideThousandsSeparator(",");
  EXPECT_EQ(NumberFormat::N0(12345LL), "12,345");
  NumberFormat::OverrideThousandsSeparator(std::nullopt);
  engine::SetLanguage("");
  EXPECT_EQ(NumberFormat::thousandsSeparator(), locales);
}

}  // namespace
