#pragma once
// The two ways the game writes numbers: "n0", a whole number with its digits grouped in
// threes by the user's thousands separator (a real value rounded first), and "D2", at
// least two digits, zero-padded (level numbers 01 to 84).
#include <optional>
#include <string>

class NumberFormat {
 public:
  static std::string N0(long long value);
  static std::string N0(double value);  // rounded half away from zero
  static std::string D2(int value);

  // The separator between groups of three: the game's language's, else the user's
  // locale's, "," when it has none.
  static const std::string& thousandsSeparator();
  // Tests pin a separator; nullopt goes back to the locale's.
  static void OverrideThousandsSeparator(std::optional<std::string> separator);
};
