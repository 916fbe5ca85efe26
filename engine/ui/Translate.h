#pragma once
// The one way a text the player sees is translated. The game passes its source (English)
// texts; the text layer looks them up in the chosen language's gettext catalogue (po/, as
// compiled by msgfmt) and gives the source text back where the catalogue has none. Texts
// are translated where they are put on a label, so a table of texts is marked with N_ for
// the template and translated where it is drawn. `make pot` extracts every marked text.
#include <initializer_list>
#include <string>
#include <string_view>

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

}  // namespace engine
