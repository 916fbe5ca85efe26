#include "flow/NumberFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/ui/Translate.h"

namespace {

constexpr const char* defaultSeparator = ",";
constexpr int groupDigits = 3;

// Asks the user's numeric locale without touching the process's global locale (which
// would change how every float is printed and parsed).
std::string LocaleSeparator() {
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return defaultSeparator;
  std::string separator;
  // Copied into a string before freelocale, because the returned text may belong to the locale
  // object.
  if (const char* s = nl_langinfo_l(THOUSEP, user)) separator = s;
  freelocale(user);
  return separator.empty() ? defaultSeparator : separator;
}

std::optional<std::string>& Override() {
  static std::optional<std::string> value;
  return value;
}

}  // namespace

const std::string& NumberFormat::thousandsSeparator() {
  if (Override()) return *Override();
  // The game's language writes its numbers its own way (German 12.345, French 12 345),
  // whether or not the system has a locale for it; in its source texts the locale's way.
  static thread_local std::string ofLanguage;
  ofLanguage = engine::ThousandsSeparator();
  if (!ofLanguage.empty()) return ofLanguage;
  static const std::string fromLocale = LocaleSeparator();
  return fromLocale;
}

void NumberFormat::OverrideThousandsSeparator(std::optional<std::string> separator) {
  Override() = std::move(separator);
}

std::string NumberFormat::N0(long long value) {
  // Digits of the magnitude, built without negating (the lowest value has no positive twin).
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  const std::string& separator = thousandsSeparator();
  std::string out = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come: 1234567 gets separators at i = 1 and 4, giving 1,234,567
    // with a comma. The i > 0 test stops 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % groupDigits == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string NumberFormat::N0(double value) {
  // NaN would fail both limit comparisons below and reach the integer cast, which is undefined for
  // it.
  if (std::isnan(value)) return N0(0ll);
  double rounded = std::round(value);  // halves away from zero
  // As a double this rounds up to 2^63, one past the largest long long, so the comparison must be
  // >= to keep that value from the cast.
  constexpr double limit = static_cast<double>(std::numeric_limits<long long>::max());
  if (rounded >= limit) return N0(std::numeric_limits<long long>::max());
  if (rounded <= -limit) return N0(std::numeric_limits<long long>::min());
  return N0(static_cast<long long>(rounded));
}

std::string NumberFormat::D2(int value) {
  char buffer[16];
  // Two is a minimum width: 7 gives 07, while 100 prints in full.
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}
