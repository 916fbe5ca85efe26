#pragma once
// The one way a text the player sees is translated. The game passes its source (English)
// texts; the text layer looks them up in the chosen language's gettext catalogue (po/, as
// compiled by msgfmt) and gives the source text back where the catalogue has none. Texts
// are translated where they are put on a label, so a table of texts is marked with N_ for
// the template and translated where it is drawn. `make pot` extracts every marked text.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Marks a text for the template without translating it: its table is translated where drawn.
#define N_(text) text

namespace engine {

// The text in the chosen language, or the text itself without a translation.
std::string tr(const char* text);
std::string tr(const std::string& text);
// The form for n of a text with a singular and a plural ("1 more coin", "2 more coins"),
// by the language's own plural rule (some have three forms or more).
std::string trn(const char* one, const char* many, long long n);

// Fills the placeholders of a translated text: "%s" takes the next argument, "%2$s" the
// second (a translation may put them in another order), "%%" is a percent sign. Only the
// arguments are inserted: a broken placeholder in a translation shows as it is written.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

// The language the texts are shown in: a catalogue's code (de, pt_BR), "" for the source
// texts. Choosing one without a catalogue logs why and shows the source texts (false).
bool SetLanguage(const std::string& code);
// Whether `code` can name a catalogue (letters, digits, "_", "@"; no path); "" counts when
// `emptyOk` (the source texts).
bool IsLanguageCode(const std::string& code, bool emptyOk = false);
std::string Language();
// Grows at every change of language, so a label written once can tell it is out of date.
int LanguageSerial();

// The languages whose catalogue the game finds, in the order the settings offer them.
std::vector<std::string> InstalledLanguages();
// The language the system asks for, as gettext reads it: the list in LANGUAGE (de:fr),
// then the locale of LC_ALL, LC_MESSAGES or LANG; the first with a catalogue, "" for none
// (or for English, the C locale). The page sets LANGUAGE from the browser's languages.
std::string SystemLanguage();
// The catalogue among `installed` for a locale or language name (de_DE.UTF-8, pt-BR, zh),
// "" for none.
std::string MatchLanguage(const std::string& name, const std::vector<std::string>& installed);

struct LanguageInfo {
  const char* code;       // the catalogue's (de, pt_BR)
  const char* name;       // in the language itself, as the settings name it
  const char* thousands;  // between groups of three digits (12.345, 12 345)
};
std::span<const LanguageInfo> KnownLanguages();
const LanguageInfo* FindLanguage(const std::string& code);
// The chosen language's separator of thousands, "" for the source texts (the locale's).
std::string ThousandsSeparator();

// Where catalogues are looked for (DIR/<code>/LC_MESSAGES/huebound.mo): the build tree's and
// the game's data's by default; tests point at their own, and {} goes back.
void SetCatalogueDirectories(std::vector<std::string> directories);

}  // namespace engine
