/*
 * Loads, checks, publishes and saves the settings of one process. Get parses the file once into a
 * static that Save, Adopt and RememberWindow share, and a second static marks a file that was not
 * fully understood, so that the save at exit leaves it alone. ApplyAtStartup copies the values
 * into PlayerSettings::Current and installs the hook through which later changes come back to
 * Adopt. Adopt and RememberWindow compare against a copy taken beforehand and write only on a
 * difference.
 */
#include "app/DesktopSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/ui/Translate.h"
#include "state/AtomicFile.h"

namespace app {

namespace {

using nlohmann::json;

// Function-local, so it is constructed on first use, whichever static asks for it. Empty means
// nothing has been read yet, which is different from holding the defaults.
std::optional<DesktopSettings>& Loaded() {
  static std::optional<DesktopSettings> s;
  return s;
}
// The settings are a few hundred bytes; a larger file is not read into memory.
constexpr std::size_t kMaxSettingsBytes = std::size_t(1) << 20;

// The file had something wrong in it: it is left as the player wrote it, for them to fix,
// rather than overwritten with the window's size at exit.
bool& KeepFile() {
  static bool keep = false;
  return keep;
}

bool Reserved(engine::KeyCode k) { return PlayerSettings::KeyReserved(k); }

// Copies between the file's fields and the game's.
template <class From, class To>
void CopyPlayerFields(const From& from, To& to) {
  // One list serves both directions, publishing and adopting, so a setting missing here is neither
  // applied nor saved. The window's width and height are left out: they belong to the file alone,
  // and an Adopt must not disturb them.
  to.colourMarks = from.colourMarks;
  to.colourKeys = from.colourKeys;
  to.fullscreen = from.fullscreen;
  to.musicVolume = from.musicVolume;
  to.effectsVolume = from.effectsVolume;
  to.reducedMotion = from.reducedMotion;
  to.leftHanded = from.leftHanded;
  to.vibration = from.vibration;
  to.tapMixing = from.tapMixing;
  to.language = from.language;
}

// A missing field counts as fine and leaves the default in `out`. A value outside 0..1 is refused,
// not clamped: 1.5 returns false and `out` stays as it was.
bool ReadVolume(const json& j, const char* name, float& out) {
  if (!j.contains(name)) return true;
  const json& v = j[name];
  if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= 1.0)) return false;
  out = v.get<float>();
  return true;
}

using TapMixing = PlayerSettings::TapMixing;
// Parse and ToJson both go through this table, so a name that is written can be read back.
constexpr std::pair<TapMixing, const char*> kTapMixingNames[] = {
    {TapMixing::mouse, "mouse"}, {TapMixing::always, "always"}, {TapMixing::off, "off"}};

// Absent or 0 is accepted, 0 meaning the default size; otherwise the number must lie within
// kMinWindow..kMaxWindow. `out` changes only on success.
bool ReadSize(const json& j, const char* name, int& out) {
  if (!j.contains(name)) return true;
  const json& v = j[name];
  if (!v.is_number_integer()) return false;
  // Checked at full width before narrowing: 4294968096 cut to 32 bits would be 800 and pass as a
  // size.
  long long n = v.get<long long>();
  if (n != 0 && (n < DesktopSettings::kMinWindow || n > DesktopSettings::kMaxWindow)) return false;
  out = static_cast<int>(n);
  return true;
}

}  // namespace

DesktopSettings DesktopSettings::Parse(const std::string& text, std::string* problem) {
  DesktopSettings s;
  std::string bad;
  // Joins the names of the bad fields, so two of them give "musicVolume, language".
  auto note = [&](const char* field) { bad += bad.empty() ? field : std::string(", ") + field; };
  // With exceptions off, malformed text comes back as a discarded value, which the next test turns
  // into the defaults.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (problem) *problem = "not a JSON object";
    return s;
  }
  if (j.contains("colourMarks")) {
    if (j["colourMarks"].is_boolean()) s.colourMarks = j["colourMarks"].get<bool>();
    else note("colourMarks");
  }
  auto flag = [&](const char* name, bool& out) {
    if (!j.contains(name)) return;
    if (j[name].is_boolean()) out = j[name].get<bool>();
    else note(name);
  };
  flag("fullscreen", s.fullscreen);
  flag("reducedMotion", s.reducedMotion);
  flag("leftHanded", s.leftHanded);
  flag("vibration", s.vibration);
  if (!ReadVolume(j, "musicVolume", s.musicVolume)) note("musicVolume");
  if (!ReadVolume(j, "effectsVolume", s.effectsVolume)) note("effectsVolume");
  int w = 0, h = 0;
  // The two sizes stand or fall together. A file with only windowWidth 800 leaves h at 0, so the
  // pair is refused and both keep their defaults.
  bool sizeOk = ReadSize(j, "windowWidth", w) && ReadSize(j, "windowHeight", h) && ((w == 0) == (h == 0));
  if (sizeOk) {
    s.windowWidth = w;
    s.windowHeight = h;
  } else {
    note("windowWidth/windowHeight");
  }
  if (j.contains("colourKeys")) {
    const json& keys = j["colourKeys"];
    // Filled on the side and copied over only when all three keys pass, so one bad entry cannot
    // leave a mix of old and new keys.
    std::array<engine::KeyCode, 3> read{};
    bool ok = keys.is_array() && keys.size() == read.size();
    for (size_t i = 0; ok && i < read.size(); ++i) {
      ok = keys[i].is_string();
      if (ok) read[i] = engine::KeyFromName(keys[i].get<std::string>());
      // Each key is compared with those before it: at i = 2 the count covers entries 0 and 1, so a
      // repeated key refuses the whole list.
      ok = ok && !Reserved(read[i]) && std::count(read.begin(), read.begin() + i, read[i]) == 0;
    }
    if (ok) s.colourKeys = read;
    else note("colourKeys");
  }
  if (j.contains("tapMixing")) {
    // Stays false for a value that is not a string as well as for a name the table lacks.
    bool ok = false;
    if (j["tapMixing"].is_string())
      for (const auto& [use, name] : kTapMixingNames)
        if (j["tapMixing"].get<std::string>() == name) s.tapMixing = use, ok = true;
    if (!ok) note("tapMixing");
  }
  if (j.contains("language")) {
    // A catalogue's code names a folder: nothing but letters, digits, "_" and "@" is one.
    const bool ok = j["language"].is_string() && engine::IsLanguageCode(j["language"].get<std::string>(), true);
    if (ok) s.language = j["language"].get<std::string>();
    else note("language");
  }
  if (problem) *problem = bad.empty() ? "" : "bad " + bad;
  return s;
}

// The field names must match those Parse looks up, or a saved value is silently replaced by its
// default at the next start.
std::string DesktopSettings::ToJson() const {
  json j;
  j["colourMarks"] = colourMarks;
  j["windowWidth"] = windowWidth;
  j["windowHeight"] = windowHeight;
  j["fullscreen"] = fullscreen;
  j["musicVolume"] = musicVolume;
  j["effectsVolume"] = effectsVolume;
  j["reducedMotion"] = reducedMotion;
  j["leftHanded"] = leftHanded;
  j["vibration"] = vibration;
  j["colourKeys"] = json::array();
  for (engine::KeyCode k : colourKeys) j["colourKeys"].push_back(engine::KeyName(k));
  for (const auto& [use, name] : kTapMixingNames)
    if (use == tapMixing) j["tapMixing"] = name;
  j["language"] = language;  // "" follows the system
  return j.dump(2) + "\n";
}

std::string DesktopSettings::path() { return engine::Application::ConfigFile(kFileName); }

DesktopSettings& DesktopSettings::Get() {
  auto& loaded = Loaded();
  if (loaded) return *loaded;
  // The defaults go in first, so a missing or unreadable file still leaves something to return.
  // With neither bytes nor a reason there is no warning, and the file may be written later.
  loaded = DesktopSettings{};
  std::string file = path();
  std::string unread;
  if (auto bytes = engine::Application::ReadAllBytes(file, kMaxSettingsBytes, &unread)) {
    std::string problem;
    loaded = Parse(std::string(bytes->begin(), bytes->end()), &problem);
    if (!problem.empty()) {
      engine::Debug::LogWarning("settings: " + file + ": " + problem + "; using the defaults for it");
      KeepFile() = true;
    }
  } else if (!unread.empty()) {
    engine::Debug::LogWarning("settings: " + file + ": " + unread + "; using the defaults");
    KeepFile() = true;
  }
  return *loaded;
}

// A fresh process reads the settings of its data directory anew.
const engine::StaticsReset reloadDesktopSettings(DesktopSettings::Reload);

void DesktopSettings::Reload() {
  Loaded().reset();
  // The mark was a verdict on the file read earlier; the next Get judges afresh.
  KeepFile() = false;
}

bool DesktopSettings::Save() {
  // Through the save files' writer: a fresh temporary no planted link or FIFO can divert,
  // and a settings.json linked into a dotfiles folder stays a link.
  const std::string error = state::ReplaceFile(path(), Get().ToJson());
  if (!error.empty()) {
    engine::Debug::LogWarning("settings: cannot save: " + error);
    return false;
  }
  engine::Application::FlushPersistentData();  // a browser page keeps it past a reload
  return true;
}

void DesktopSettings::ApplyAtStartup(engine::PlatformOptions& options) {
  const DesktopSettings& s = Get();
  // Only fills the parameter ApplyTo asks for; the values travel through PlayerSettings::Current.
  content::SceneOptions unused;
  s.ApplyTo(unused);
  PlayerSettings::ApplyVolumes();
  // Set after the values are published, so a call to the hook compares the game's settings with
  // those that were loaded.
  PlayerSettings::save = [] { Adopt(PlayerSettings::Current()); };
  // A size counts as chosen only when both sides are positive. The remembered full-screen mode is
  // then ignored too, so an explicit size is not overridden by it.
  if (options.windowWidth <= 0 || options.windowHeight <= 0) {
    options.windowWidth = s.windowWidth;
    options.windowHeight = s.windowHeight;
    options.fullscreen = options.fullscreen || s.fullscreen;
  }
}

void DesktopSettings::ApplyTo(content::SceneOptions&) const { CopyPlayerFields(*this, PlayerSettings::Current()); }

bool DesktopSettings::Adopt(const PlayerSettings& game) {
  DesktopSettings& s = Get();
  // A copy, not a reference: the fields are about to be overwritten in place.
  const DesktopSettings before = s;
  CopyPlayerFields(game, s);
  if (s == before) return true;
  KeepFile() = false;  // the player chose these on the settings screen: they replace the file
  return Save();
}

void DesktopSettings::RememberWindow(const engine::Platform::WindowState& state) {
  if (state.width <= 0 || state.height <= 0) return;  // no window this run
  DesktopSettings& s = Get();
  DesktopSettings before = s;
  // Clamped to the bounds ReadSize enforces, so the next start accepts what is saved here: a width
  // of 60 is stored as 90.
  s.windowWidth = std::clamp(state.width, kMinWindow, kMaxWindow);
  s.windowHeight = std::clamp(state.height, kMinWindow, kMaxWindow);
  s.fullscreen = state.fullscreen;
  // Kept in step because a later Adopt copies the mode from there and would bring the old one
  // back.
  PlayerSettings::Current().fullscreen = state.fullscreen;
  if (!(s == before) && !KeepFile()) Save();
}

}  // namespace app
