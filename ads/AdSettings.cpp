#include "ads/AdSettings.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/app/Application.h"

namespace {

constexpr size_t gameIdDigits = 7;
constexpr const char* configKey = "game_id";

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// ads.conf holds one line a deployment writes by hand; a larger file is not read.
constexpr std::size_t maxConfigBytes = std::size_t(1) << 20;
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The value of `game_id=` in ads.conf, if the file exists and has the line. Blank lines
// and lines starting with '#' are skipped. A file that cannot be read, a byte-order mark
// (read past) and a line without '=' each get one warning, so a mistyped file is not
// silently ignored.
std::optional<std::string> FromConfigFile(const std::string& path) {
  std::string unread;
  auto bytes = engine::Application::ReadAllBytes(path, maxConfigBytes, &unread);
  if (!bytes) {
    if (!unread.empty()) engine::Debug::LogWarning(path + ": " + unread + "; ignored");
    return std::nullopt;
  }
  std::string text(bytes->begin(), bytes->end());
  if (text.starts_with(byteOrderMark)) {
    engine::Debug::LogWarning(path + ": starts with a byte-order mark; read past it");
    text.erase(0, byteOrderMark.size());
  }
  std::istringstream in(text);
  std::string line;
  std::optional<std::string> value;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      engine::Debug::LogWarning(path + ": line " + std::to_string(lineNo) + ": \"" + engine::Debug::Excerpt(line) +
                                "\" is not key=value; ignored");
      continue;
    }
    if (!value && Trim(line.substr(0, eq)) == configKey) value = Trim(line.substr(eq + 1));
  }
  return value;
}

}  // namespace

bool AdSettings::IsValidGameId(const std::string& id) {
  if (id.size() != gameIdDigits) return false;
  for (char c : id)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string AdSettings::GameId() {
  std::string source, value;
  if (const char* env = std::getenv(environmentVariable); env && *env) {
    source = environmentVariable;
    value = env;
  } else {
    std::string path = engine::Application::ConfigFile(configFile);
    if (auto fromFile = FromConfigFile(path)) {
      source = path;
      value = *fromFile;
    }
  }
  if (source.empty()) {
    engine::Debug::Log(std::string("No ad game identifier set; using the house identifier ") + houseGameId);
    return houseGameId;
  }
  if (!IsValidGameId(value)) {
    engine::Debug::LogWarning("The ad game identifier \"" + engine::Debug::Excerpt(value) + "\" from " + source +
                              " is not seven digits; using the house identifier " + houseGameId);
    return houseGameId;
  }
  return value;
}
