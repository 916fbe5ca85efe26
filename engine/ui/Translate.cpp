#include "engine/ui/Translate.h"

#include <cstring>

namespace engine {

std::string tr(const char* text) { return text ? text : ""; }
std::string tr(const std::string& text) { return text; }

std::string trn(const char* one, const char* many, long long n) { return n == 1 ? one : many; }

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

}  // namespace engine
