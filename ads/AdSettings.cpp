#include "ads/AdSettings.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <sstream>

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

// The value of `game_id=` in ads.conf, if the file exists and has the line. Blank lines
// and lines starting with '#' are skipped.
std::optional<std::string> FromConfigFile(const std::string& path) {
  auto bytes = engine::Application::ReadAllBytes(path);
  if (!bytes) return std::nullopt;
  std::istringstream in(std::string(bytes->begin(), bytes->end()));
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq != std::string::npos && Trim(line.substr(0, eq)) == configKey) return Trim(line.substr(eq + 1));
  }
  return std::nullopt;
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
    std::string path = engine::Application::persistentDataPath() + "/" + configFile;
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
    engine::Debug::LogWarning("The ad game identifier \"" + value + "\" from " + source +
                              " is not seven digits; using the house identifier " + houseGameId);
    return houseGameId;
  }
  return value;
}
