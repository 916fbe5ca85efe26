#include "engine/ui/Translate.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

// The languages the game knows by name, in the order the settings offer them. The name is
// the language's own, so a player finds theirs whatever language the game shows; the
// separator groups the thousands of a number the way the language writes them.
constexpr LanguageInfo kLanguages[] = {
    {"de", "Deutsch", "."},
    {"fr", "Français", "\u202f"},
    {"es", "Español", "."},
    {"pt_BR", "Português (Brasil)", "."},
    {"it", "Italiano", "."},
    {"pl", "Polski", "\u00a0"},
    {"ru", "Русский", "\u00a0"},
    {"tr", "Türkçe", "."},
    {"nl", "Nederlands", "."},
    {"ja", "日本語", ","},
    {"zh_CN", "简体中文", ","},
};

constexpr const char* kDomain = "huebound";

// A compiled catalogue (msgfmt's .mo): each source text with its translated forms.
struct Catalogue {
  std::string language;
  std::unordered_map<std::string, std::vector<std::string>> texts;
  std::string plural;  // the Plural-Forms expression, in n
  unsigned long forms = 2;
};

struct State {
  std::mutex mutex;
  Catalogue catalogue;
  std::vector<std::string> directories;  // set by a test; empty: the game's own places
  int serial = 0;
};

State& S() {
  static State state;
  return state;
}

uint32_t Word(const std::string& bytes, size_t at, bool swap) {
  uint32_t w = 0;
  std::memcpy(&w, bytes.data() + at, 4);
  return swap ? __builtin_bswap32(w) : w;
}

// Reads a .mo file; false (the catalogue left empty) when it is not one.
bool ReadCatalogue(const std::string& path, Catalogue& out) {
  const std::optional<std::vector<uint8_t>> raw = Application::ReadAllBytes(path);
  if (!raw) return false;
  const std::string bytes(raw->begin(), raw->end());
  if (bytes.size() < 28) return false;
  const uint32_t magic = Word(bytes, 0, false);
  if (magic != 0x950412deu && magic != 0xde120495u) return false;
  const bool swap = magic == 0xde120495u;
  const uint32_t count = Word(bytes, 8, swap), originals = Word(bytes, 12, swap), translations = Word(bytes, 16, swap);
  auto text = [&](uint32_t table, uint32_t i, std::string& s) {
    const uint64_t entry = static_cast<uint64_t>(table) + 8ull * i;
    if (entry + 8 > bytes.size()) return false;
    const uint32_t length = Word(bytes, entry, swap), offset = Word(bytes, entry + 4, swap);
    if (static_cast<uint64_t>(offset) + length > bytes.size()) return false;
    s.assign(bytes, offset, length);
    return true;
  };
  for (uint32_t i = 0; i < count; ++i) {
    std::string original, translated;
    if (!text(originals, i, original) || !text(translations, i, translated)) return false;
    // A plural entry's source is "one\0many"; it is looked up by its singular.
    const std::string key = original.substr(0, original.find('\0'));
    std::vector<std::string> forms;
    for (size_t from = 0;;) {
      const size_t end = translated.find('\0', from);
      forms.push_back(translated.substr(from, end == std::string::npos ? std::string::npos : end - from));
      if (end == std::string::npos) break;
      from = end + 1;
    }
    if (key.empty()) {
      // The header: its Plural-Forms line says how many forms there are and which is whose.
      const std::string& header = forms.front();
      if (size_t p = header.find("Plural-Forms:"); p != std::string::npos) {
        const std::string line = header.substr(p, header.find('\n', p) - p);
        if (size_t n = line.find("nplurals="); n != std::string::npos) out.forms = std::strtoul(line.c_str() + n + 9, nullptr, 10);
        if (size_t e = line.find("plural="); e != std::string::npos) {
          out.plural = line.substr(e + 7);
          if (!out.plural.empty() && out.plural.back() == ';') out.plural.pop_back();
        }
      }
      continue;
    }
    out.texts[key] = std::move(forms);
  }
  return true;
}

// The C expression of a Plural-Forms line, evaluated for n as gettext does (unsigned
// arithmetic, a division by zero giving 0). A malformed one reads as English's rule.
class PluralRule {
 public:
  PluralRule(const std::string& text, unsigned long n) : s_(text), n_(n) {}
  unsigned long Evaluate(bool* ok) {
    const unsigned long v = Ternary();
    Skip();
    *ok = ok_ && at_ == s_.size();
    return v;
  }

 private:
  void Skip() {
    while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
  }
  bool Take(const char* token) {
    Skip();
    const size_t len = std::strlen(token);
    if (s_.compare(at_, len, token) != 0) return false;
    // "<" is not the start of "<=", nor "=" of "=="; "!" is not "!=".
    if (len == 1 && at_ + 1 < s_.size() && s_[at_ + 1] == '=' && std::strchr("<>!=", token[0])) return false;
    at_ += len;
    return true;
  }
  unsigned long Ternary() {
    // A rule nests a few levels; a file that nests without end is no rule, and is not
    // followed down until the stack runs out.
    if (++depth_ > kMaxDepth || !ok_) {
      ok_ = false;
      return 0;
    }
    struct Leave {
      int& d;
      ~Leave() { --d; }
    } leave{depth_};
    const unsigned long c = Or();
    if (!Take("?")) return c;
    const unsigned long a = Ternary();
    if (!Take(":")) ok_ = false;
    const unsigned long b = Ternary();
    return c ? a : b;
  }
  unsigned long Or() {
    unsigned long v = And();
    while (Take("||")) v = (And() || v) ? 1 : 0;
    return v;
  }
  unsigned long And() {
    unsigned long v = Equality();
    while (Take("&&")) v = (Equality() && v) ? 1 : 0;
    return v;
  }
  unsigned long Equality() {
    unsigned long v = Relation();
    for (;;) {
      if (Take("==")) v = v == Relation();
      else if (Take("!=")) v = v != Relation();
      else return v;
    }
  }
  unsigned long Relation() {
    unsigned long v = Sum();
    for (;;) {
      if (Take("<=")) v = v <= Sum();
      else if (Take(">=")) v = v >= Sum();
      else if (Take("<")) v = v < Sum();
      else if (Take(">")) v = v > Sum();
      else return v;
    }
  }
  unsigned long Sum() {
    unsigned long v = Product();
    for (;;) {
      if (Take("+")) v += Product();
      else if (Take("-")) v -= Product();
      else return v;
    }
  }
  unsigned long Product() {
    unsigned long v = Unary();
    for (;;) {
      if (Take("*")) v *= Unary();
      else if (Take("/")) { const unsigned long d = Unary(); v = d ? v / d : 0; }
      else if (Take("%")) { const unsigned long d = Unary(); v = d ? v % d : 0; }
      else return v;
    }
  }
  unsigned long Unary() {
    if (Take("!")) {
      if (++depth_ > kMaxDepth) {
        ok_ = false;
        return 0;
      }
      const unsigned long v = !Unary();
      --depth_;
      return v;
    }
    if (Take("(")) {
      const unsigned long v = Ternary();
      if (!Take(")")) ok_ = false;
      return v;
    }
    Skip();
    if (at_ < s_.size() && s_[at_] == 'n') {
      ++at_;
      return n_;
    }
    if (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) {
      unsigned long v = 0;
      while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) v = v * 10 + (s_[at_++] - '0');
      return v;
    }
    ok_ = false;
    return 0;
  }

  static constexpr int kMaxDepth = 64;
  const std::string& s_;
  unsigned long n_;
  size_t at_ = 0;
  int depth_ = 0;
  bool ok_ = true;
};

std::vector<std::string> CatalogueDirectories() {
  if (!S().directories.empty()) return S().directories;
  // The build tree keeps the compiled catalogues beside the program; an install and the
  // page keep them with the rest of the game's data.
  std::vector<std::string> dirs;
  if (std::string exe = Application::executableDirectory(); !exe.empty()) dirs.push_back(exe + "/locale");
  for (const std::string& d : Application::assetDirectories()) dirs.push_back(d + "/locale");
  return dirs;
}

std::string CataloguePath(const std::string& language) {
  for (const std::string& dir : CatalogueDirectories()) {
    std::error_code ec;
    const std::string path = dir + "/" + language + "/LC_MESSAGES/" + kDomain + ".mo";
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return "";
}

// A locale name reduced to the catalogues' way of naming: "de_DE.UTF-8@euro" gives
// "de_DE@euro", "de_DE", "de"; "pt-BR" (a browser's) reads as "pt_BR".
std::vector<std::string> Candidates(std::string name) {
  std::replace(name.begin(), name.end(), '-', '_');
  std::string modifier;
  if (size_t at = name.find('@'); at != std::string::npos) modifier = name.substr(at), name.erase(at);
  if (size_t dot = name.find('.'); dot != std::string::npos) name.erase(dot);
  std::string language = name, territory;
  if (size_t u = name.find('_'); u != std::string::npos) {
    language = name.substr(0, u);
    territory = name.substr(u + 1);
    std::transform(territory.begin(), territory.end(), territory.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  }
  std::transform(language.begin(), language.end(), language.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::vector<std::string> out;
  if (!territory.empty()) {
    if (!modifier.empty()) out.push_back(language + "_" + territory + modifier);
    out.push_back(language + "_" + territory);
  }
  if (!modifier.empty()) out.push_back(language + modifier);
  out.push_back(language);
  return out;
}

}  // namespace

std::span<const LanguageInfo> KnownLanguages() { return kLanguages; }

const LanguageInfo* FindLanguage(const std::string& code) {
  for (const LanguageInfo& l : kLanguages)
    if (code == l.code) return &l;
  return nullptr;
}

std::vector<std::string> InstalledLanguages() {
  std::vector<std::string> out;
  for (const LanguageInfo& l : kLanguages)
    if (!CataloguePath(l.code).empty()) out.emplace_back(l.code);
  // A catalogue the game has no name for yet (a new translation) is offered too, last.
  for (const std::string& dir : CatalogueDirectories()) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      const std::string code = entry.path().filename().string();
      if (IsLanguageCode(code) && std::find(out.begin(), out.end(), code) == out.end() && !CataloguePath(code).empty())
        out.push_back(code);
    }
  }
  return out;
}

std::string MatchLanguage(const std::string& name, const std::vector<std::string>& installed) {
  const std::vector<std::string> candidates = Candidates(name);
  for (const std::string& candidate : candidates) {
    if (std::find(installed.begin(), installed.end(), candidate) != installed.end()) return candidate;
    // A bare language ("pt", "zh", as a browser may say) takes the one catalogue of it there
    // is (pt_BR, zh_CN); a named territory (pt_PT, zh_TW) does not take another's.
    if (candidates.size() == 1) {
      std::string only;
      int found = 0;
      for (const std::string& code : installed)
        if (code.rfind(candidate + "_", 0) == 0) only = code, ++found;
      if (found == 1) return only;
    }
  }
  return "";
}

std::string SystemLanguage() {
  const std::vector<std::string> installed = InstalledLanguages();
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  // The first of LC_ALL, LC_MESSAGES and LANG that is set names the locale; LANGUAGE, a list
  // of preferences (de:fr), comes before it. gettext heeds LANGUAGE only outside the C
  // locale, but a player who names languages here means them (many a system has no locale
  // set up for them), so it counts whatever the locale is.
  std::string locale = env("LC_ALL");
  if (locale.empty()) locale = env("LC_MESSAGES");
  if (locale.empty()) locale = env("LANG");
  std::vector<std::string> wanted;
  const std::string list = env("LANGUAGE");
  for (size_t from = 0; from <= list.size();) {
    const size_t end = std::min(list.find(':', from), list.size());
    if (end > from) wanted.push_back(list.substr(from, end - from));
    from = end + 1;
  }
  wanted.push_back(locale);
  for (const std::string& w : wanted) {
    if (w.empty()) continue;
    // English, the C locale and POSIX are the source texts.
    if (w == "C" || w.rfind("C.", 0) == 0 || w == "POSIX" || w.rfind("en", 0) == 0) return "";
    if (std::string code = MatchLanguage(w, installed); !code.empty()) return code;
  }
  return "";
}

bool IsLanguageCode(const std::string& code, bool emptyOk) {
  if (code.empty()) return emptyOk;
  return code.size() <= 32 && std::all_of(code.begin(), code.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '_' || c == '@';
         });
}

bool SetLanguage(const std::string& code) {
  Catalogue next;
  next.language = code;
  bool ok = true;
  if (!IsLanguageCode(code, true)) {
    Debug::LogWarning("text: \"" + code + "\" is not a language's code; the game shows its own texts");
    next = Catalogue{};
    ok = false;
  } else if (!code.empty()) {
    const std::string path = CataloguePath(code);
    if (path.empty() || !ReadCatalogue(path, next)) {
      Debug::LogWarning("text: no catalogue for language \"" + code + "\"" + (path.empty() ? "" : " (" + path + " is damaged)") +
                        "; the game shows its own texts");
      next = Catalogue{};
      ok = false;
    }
  }
  std::lock_guard lock(S().mutex);
  const bool changed = next.language != S().catalogue.language || !next.texts.empty() || !S().catalogue.texts.empty();
  S().catalogue = std::move(next);
  if (changed) ++S().serial;
  return ok;
}

std::string Language() {
  std::lock_guard lock(S().mutex);
  return S().catalogue.language;
}

int LanguageSerial() {
  std::lock_guard lock(S().mutex);
  return S().serial;
}

std::string ThousandsSeparator() {
  const LanguageInfo* info = FindLanguage(Language());
  return info ? info->thousands : "";
}

void SetCatalogueDirectories(std::vector<std::string> directories) {
  std::lock_guard lock(S().mutex);
  S().directories = std::move(directories);
}

std::string tr(const char* text) { return tr(std::string(text ? text : "")); }

std::string tr(const std::string& text) {
  if (text.empty()) return text;
  std::lock_guard lock(S().mutex);
  const auto& texts = S().catalogue.texts;
  const auto it = texts.find(text);
  // msgfmt leaves untranslated and fuzzy entries out, so a text found has its translation.
  return it == texts.end() || it->second.empty() || it->second.front().empty() ? text : it->second.front();
}

std::string trn(const char* one, const char* many, long long n) {
  const unsigned long count = n < 0 ? 0ul - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
  std::lock_guard lock(S().mutex);
  const Catalogue& c = S().catalogue;
  const auto it = c.texts.find(one);
  if (it == c.texts.end()) return count == 1 ? one : many;
  bool ok = !c.plural.empty();
  unsigned long form = ok ? PluralRule(c.plural, count).Evaluate(&ok) : 0;
  if (!ok) form = count == 1 ? 0 : 1;
  const std::vector<std::string>& forms = it->second;
  if (form >= forms.size() || form >= c.forms || forms[form].empty()) return count == 1 ? one : many;
  return forms[form];
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t next = 0;  // the argument a plain %s takes
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c != '%' || i + 1 == pattern.size()) {
      out += c;
      continue;
    }
    if (pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1, index = next;
    bool positional = false;
    if (pattern[j] >= '1' && pattern[j] <= '9') {
      size_t k = j, value = 0;
      while (k < pattern.size() && pattern[k] >= '0' && pattern[k] <= '9') value = value * 10 + (pattern[k++] - '0');
      if (k < pattern.size() && pattern[k] == '$') {
        positional = true;
        index = value - 1;
        j = k + 1;
      }
    }
    if (j < pattern.size() && pattern[j] == 's' && index < args.size()) {
      out += args.begin()[index];
      if (!positional) ++next;
      i = j;
      continue;
    }
    out += c;
  }
  return out;
}

// Each test starts in the game's own texts.
static const StaticsReset resetLanguage([] {
  SetLanguage("");
  SetCatalogueDirectories({});
});

}  // namespace engine
