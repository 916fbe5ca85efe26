#include "content/levels/LevelData.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "state/SceneIndex.h"

namespace content {

namespace {

using nlohmann::json;

// Build indices of the endless scenes, by game mode, and their files.
const char* const kEndlessFiles[] = {"endless-jump.json", "endless-inbox.json", "endless-cannon.json",
                                     "endless-fall.json"};

// A number as a message shows it: at most three decimals, no trailing zeros.
std::string Describe(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Reads one file's fields, naming each by its path ("walls[2].scale") in errors.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    // A field's path holds the file's own keys, which may be of any length.
    throw LevelDataError(file_ + ": " + engine::Debug::Excerpt(field) + ": " + what);
  }

  // The key must be present: at() throws the library's own exception for a missing one, which
  // would be reported without the field's name. Callers test contains() first. The result refers
  // into the parent, so it lives only as long as the document.
  const json& Object(const json& parent, const std::string& key, const std::string& path) const {
    const json& v = parent.at(key);
    if (!v.is_object()) Fail(path, "expected an object");
    return v;
  }

  float Number(const json& v, const std::string& path) const {
    if (!v.is_number()) Fail(path, "expected a number");
    const double d = v.get<double>();
    // The limit is tested on the double, before narrowing, so the cast to float below stays within
    // float's range.
    if (!std::isfinite(d) || std::fabs(d) > 1e6) Fail(path, "out of range");
    return static_cast<float>(d);
  }
  int Integer(const json& v, const std::string& path) const {
    // The test is on how the number is written: 3 passes, but 3.0 is stored as a floating-point
    // value and is refused.
    if (!v.is_number_integer()) Fail(path, "expected a whole number");
    const long long n = v.get<long long>();
    if (n < -1000000 || n > 1000000) Fail(path, "out of range");
    return static_cast<int>(n);
  }
  bool Bool(const json& v, const std::string& path) const {
    if (!v.is_boolean()) Fail(path, "expected true or false");
    return v.get<bool>();
  }
  engine::Vector2 Vec2(const json& v, const std::string& path) const {
    if (!v.is_array() || v.size() != 2) Fail(path, "expected [x, y]");
    return {Number(v[0], path + "[0]"), Number(v[1], path + "[1]")};
  }
  // A scale may be written as one number (both axes) or as [x, y].
  engine::Vector2 Scale(const json& v, const std::string& path) const {
    if (v.is_number()) {
      float s = Number(v, path);
      return {s, s};
    }
    if (!v.is_array()) Fail(path, "expected a number");
    return Vec2(v, path);
  }

  // Optional members: read when present, keep the default otherwise.
  template <class T, class F>
  void Opt(const json& obj, const char* key, const std::string& prefix, T& out, F read) const {
    // Only an absent key keeps the default. An explicit null counts as present and goes to the
    // reader, so "rotation": null fails as not a number.
    auto it = obj.find(key);
    if (it != obj.end()) out = read(*it, prefix + key);
  }
  void Known(const json& obj, const std::string& prefix, std::initializer_list<const char*> keys) const {
    Known(obj, prefix, std::vector<std::string>(keys.begin(), keys.end()));
  }
  // Refuses a misspelt optional field, which Opt would otherwise pass over silently, leaving the
  // default in force. The list form above forwards here; ReadDocument and the mode blocks build
  // their key lists at run time.
  void Known(const json& obj, const std::string& prefix, const std::vector<std::string>& keys) const {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool ok = false;
      for (const std::string& k : keys) ok = ok || it.key() == k;
      if (!ok) Fail(prefix + it.key(), "unknown field");
    }
  }

 private:
  std::string file_;
};

// Follows the parser through the document, so an error it raises mid-way (a number too big
// for a double) names the field it was reading, as the checks after parsing do.
class FieldPath {
 public:
  // Keeps one frame per open object or list. For a third wall holding "scale": 1e400, the two
  // finished walls have raised the list's index to 2 and the key event has set "scale"; the parser
  // throws before the value event, so str() still gives "walls[2].scale".
  bool operator()(int, json::parse_event_t event, json& parsed) {
    using E = json::parse_event_t;
    switch (event) {
      case E::object_start: frames_.push_back({false, 0, ""}); break;
      case E::array_start: frames_.push_back({true, 0, ""}); break;
      case E::key: frames_.back().key = parsed.get<std::string>(); break;
      case E::object_end:
      case E::array_end:
        frames_.pop_back();
        // The closed container may itself be an element of a list, so the parent's index moves on.
        // This must follow the pop, or the closed frame would be counted instead.
        ElementDone();
        break;
      case E::value: ElementDone(); break;
    }
    // Returning true tells the parser to keep the value; false would drop it from the document.
    return true;
  }
  // "walls[2].scale", or "(document)" outside every field.
  std::string str() const {
    std::string path;
    for (const Frame& f : frames_) {
      if (f.array) {
        path += "[" + std::to_string(f.index) + "]";
      } else {
        // No key has been read in this object yet, so the path stops at the enclosing field.
        if (f.key.empty()) break;
        path += (path.empty() ? "" : ".") + f.key;
      }
    }
    return path.empty() ? "(document)" : path;
  }

 private:
  struct Frame {
    bool array;
    size_t index;  // elements of the list read so far: the one being read
    std::string key;
  };
  // Does nothing inside an object, where the next key event replaces the name, or at the top
  // level, where no frame is open.
  void ElementDone() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }
  std::vector<Frame> frames_;
};

// Declared ahead because ParseLevelData calls it from outside the unnamed namespace. The
// definition sits in the reopened unnamed namespace further down, which is the same one within
// this source file.
LevelData ReadDocument(const Reader& r, const json& doc, const std::string& file);

// The play scene a level file is for, by its name; 0 for another name.
int BuildIndexOfFile(const std::string& file) {
  const std::string name = std::filesystem::path(file).filename().string();
  for (int scene = SceneIndex::endlessJump; scene <= Game::startNoramlSceneNo + Game::noOfLevels; ++scene)
    if (name == LevelFileName(scene)) return scene;
  return 0;
}

WallData ReadWall(const Reader& r, const json& w, const std::string& p) {
  if (!w.is_object()) r.Fail(p, "expected an object");
  r.Known(w, p + ".", {"position", "rotation", "scale", "hasFrame", "aimPoints", "corner", "body"});
  WallData wall;
  if (!w.contains("position")) r.Fail(p + ".position", "missing");
  wall.position = r.Vec2(w["position"], p + ".position");
  const std::string q = p + ".";
  r.Opt(w, "rotation", q, wall.rotation, [&](const json& v, const std::string& f) { return r.Number(v, f); });
  r.Opt(w, "scale", q, wall.scale, [&](const json& v, const std::string& f) { return r.Scale(v, f); });
  // Tested after the optional read, so it covers both ways of writing a scale; the default of 1 by
  // 1 passes.
  if (wall.scale.x <= 0 || wall.scale.y <= 0) r.Fail(p + ".scale", "must be positive");
  r.Opt(w, "hasFrame", q, wall.hasFrame, [&](const json& v, const std::string& f) { return r.Bool(v, f); });
  if (auto it = w.find("aimPoints"); it != w.end()) {
    const std::string f = p + ".aimPoints";
    // An empty list is refused because an empty aimPoints already means that the file gave none
    // and the default point applies.
    if (!it->is_array() || it->empty()) r.Fail(f, "expected a list of [x, y]");
    for (size_t i = 0; i < it->size(); ++i) wall.aimPoints.push_back(r.Vec2((*it)[i], f + "[" + std::to_string(i) + "]"));
  }
  if (auto it = w.find("corner"); it != w.end()) {
    const std::string f = p + ".corner";
    if (!it->is_object()) r.Fail(f, "expected an object");
    r.Known(*it, f + ".", {"isRandomTarget", "mainTarget"});
    // The presence of the block makes the wall a corner wall, even when it is written as {}; it
    // then keeps mainTarget 1 and no random choice.
    wall.corner = true;
    r.Opt(*it, "isRandomTarget", f + ".", wall.isRandomTarget,
          [&](const json& v, const std::string& g) { return r.Bool(v, g); });
    r.Opt(*it, "mainTarget", f + ".", wall.mainTarget, [&](const json& v, const std::string& g) { return r.Integer(v, g); });
  }
  // Child 0 is the frame; candidates are children 1 to n.
  const int candidates = wall.aimPoints.empty() ? 1 : static_cast<int>(wall.aimPoints.size());
  // With three aimPoints a fixed mainTarget may be 1, 2 or 3; with none, only 1, the default
  // point. A random corner skips the test, as its mainTarget is not the choice.
  if (wall.corner && !wall.isRandomTarget && (wall.mainTarget < 1 || wall.mainTarget > candidates))
    r.Fail(p + ".corner.mainTarget", "expected a child index from 1 to " + std::to_string(candidates));
  if (auto it = w.find("body"); it != w.end()) {
    const std::string f = p + ".body";
    if (!it->is_string()) r.Fail(f, "expected \"static\", \"kinematic\" or \"dynamic\"");
    const std::string b = it->get<std::string>();
    if (b == "static") wall.body = WallData::Body::Static;
    else if (b == "kinematic") wall.body = WallData::Body::Kinematic;
    else if (b == "dynamic") wall.body = WallData::Body::Dynamic;
    else r.Fail(f, "expected \"static\", \"kinematic\" or \"dynamic\"");
  }
  return wall;
}

}  // namespace

// An empty HUEBOUND_ASSETS counts as unset. The last fallback still returns a path when no levels
// directory was found, so a later error can name a concrete place.
std::string LevelDirectory() {
  // A directory named on purpose is the one used, so its errors name it.
  if (const char* env = std::getenv("HUEBOUND_ASSETS"); env && *env) return std::string(env) + "/levels";
  if (std::string found = engine::Application::FindAsset("levels"); !found.empty()) return found;
  return engine::Application::assetDirectories().front() + "/levels";
}

std::string LevelFileName(int buildIndex) {
  if (SceneIndex::IsEndless(buildIndex)) return kEndlessFiles[buildIndex - SceneIndex::endlessJump];
  // Numbered levels follow startNoramlSceneNo, so scene 9 gives 9 - 8 = 1 and "level-01.json". An
  // index outside both ranges yields an empty name, which LevelPath passes on and FindLevelData
  // turns into null.
  const int level = buildIndex - Game::startNoramlSceneNo;
  if (level >= 1 && level <= Game::noOfLevels) {
    char name[32];
    std::snprintf(name, sizeof name, "level-%02d.json", level);
    return name;
  }
  return "";
}

std::string LevelPath(int buildIndex) {
  std::string name = LevelFileName(buildIndex);
  return name.empty() ? "" : LevelDirectory() + "/" + name;
}

// A mode's reader over one object of its block at `prefix` ("fall." or
// "fall.wallTemplates[0]."). Where `asked` is given, it collects the fields read, so a list
// item's unknown fields can be found once its reader has run.
static modes::BlockReader BlockFields(const Reader& r, const json& obj, const std::string& prefix,
                               std::vector<std::string>* asked) {
  // Builds one callback per value kind from a pointer to a Reader method. The callbacks hold r and
  // obj by reference, so the returned reader must not outlive either; the prefix is copied because
  // callers pass temporaries.
  auto field = [&r, &obj, prefix, asked](auto read) {
    return [&r, &obj, prefix, asked, read](const char* key, auto& out) {
      // Recorded before the lookup, so a field the mode reads but the item omits still counts as
      // known.
      if (asked) asked->push_back(key);
      r.Opt(obj, key, prefix, out, [&](const json& v, const std::string& f) { return (r.*read)(v, f); });
    };
  };
  modes::BlockReader reader;
  reader.number = field(&Reader::Number);
  reader.integer = field(&Reader::Integer);
  reader.boolean = field(&Reader::Bool);
  reader.vec2 = field(&Reader::Vec2);
  reader.objects = [&r, &obj, prefix, asked](const char* key, const std::function<void(const modes::BlockReader&)>& each) {
    if (asked) asked->push_back(key);
    auto it = obj.find(key);
    if (it == obj.end()) return;
    const std::string list = prefix + key;
    if (!it->is_array()) r.Fail(list, "expected a list");
    for (size_t i = 0; i < it->size(); ++i) {
      const json& item = (*it)[i];
      const std::string at = list + "[" + std::to_string(i) + "]";
      if (!item.is_object()) r.Fail(at, "expected an object");
      std::vector<std::string> itemFields;
      // Recurses with the item's own path, so a bad value reports as, say,
      // "fall.wallTemplates[0].scale". The unknown-field test has to wait until this returns,
      // since only then does itemFields hold every name asked for.
      each(BlockFields(r, item, at + ".", &itemFields));
      r.Known(item, at + ".", itemFields);
    }
  };
  reader.fail = [&r, prefix](const char* field, const std::string& what) { r.Fail(prefix + field, what); };
  return reader;
}

LevelData ParseLevelData(const std::string& text, const std::string& file) {
  Reader r(file);
  json doc;
  FieldPath at;
  // Read plainly first: the reader that follows the fields costs time with the square of a
  // list's length (it looks through the list at every item's end), so it only reads again
  // a text that failed, to name the field.
  try {
    doc = json::parse(text);
  } catch (const json::exception&) {
    try {
      doc = json::parse(text, [&at](int depth, json::parse_event_t event, json& parsed) { return at(depth, event, parsed); });
    } catch (const json::parse_error& e) {
      throw LevelDataError(file + ": (document): not valid JSON at byte " + std::to_string(e.byte));
    } catch (const json::out_of_range&) {
      r.Fail(at.str(), "out of range");  // a number beyond a double, such as 1e400
    } catch (const json::exception& e) {
      r.Fail(at.str(), e.what());
    }
    r.Fail("(document)", "not valid JSON");  // read the second time, it would have failed the same way
  }
  try {
    return ReadDocument(r, doc, file);
  } catch (const json::exception& e) {
    // The checks above ask for each kind before reading it; this keeps a slip among them a
    // level error rather than an end of the program.
    throw LevelDataError(file + ": (document): " + e.what());
  }
}

namespace {

LevelData ReadDocument(const Reader& r, const json& doc, const std::string& file) {
  if (!doc.is_object()) r.Fail("(document)", "expected an object");
  std::vector<std::string> known = {"name",     "gameMode",    "isEndless", "speed",      "speedIncrease",
                                    "randomTargetFactor",     "noOfHits",  "maxNoOfWalls", "wallSelect",
                                    "ball",     "walls",       "outerFrame", "killZones", "camera"};
  for (const modes::ModeRow& row : modes::Modes())
    if (!row.block.empty()) known.push_back(row.block);
  r.Known(doc, "", known);

  LevelData d;
  d.file = file;
  d.buildIndex = BuildIndexOfFile(file);
  if (auto it = doc.find("name"); it != doc.end()) {
    if (!it->is_string()) r.Fail("name", "expected text");
    d.name = it->get<std::string>();
  }
  auto num = [&](const json& v, const std::string& f) { return r.Number(v, f); };
  auto integer = [&](const json& v, const std::string& f) { return r.Integer(v, f); };
  auto boolean = [&](const json& v, const std::string& f) { return r.Bool(v, f); };
  auto vec2 = [&](const json& v, const std::string& f) { return r.Vec2(v, f); };

  if (!doc.contains("gameMode")) r.Fail("gameMode", "missing");
  d.gameMode = r.Integer(doc["gameMode"], "gameMode");
  const modes::ModeRow* modeRow = modes::FindMode(d.gameMode);
  if (!modeRow) r.Fail("gameMode", "expected 1 (jump), 2 (in-box), 3 (cannon) or 4 (fall)");
  const modes::ModeRow& mode = *modeRow;
  r.Opt(doc, "isEndless", "", d.isEndless, boolean);
  r.Opt(doc, "speed", "", d.speed, num);
  r.Opt(doc, "speedIncrease", "", d.speedIncrease, num);
  r.Opt(doc, "randomTargetFactor", "", d.randomTargetFactor, integer);
  if (d.randomTargetFactor < 1) r.Fail("randomTargetFactor", "must be at least 1");
  r.Opt(doc, "noOfHits", "", d.noOfHits, integer);
  r.Opt(doc, "maxNoOfWalls", "", d.maxNoOfWalls, integer);
  // Also in the endless scene, which never counts it down: there a value of 0 would win
  // at every good contact.
  if (d.gameMode == MyFunctions::Mode::fall && d.noOfHits <= 0)
    r.Fail("noOfHits", "a fall level needs a positive number of hits");
  r.Opt(doc, "wallSelect", "", d.wallSelect, integer);

  // Each mode's block, read by the mode's own row; a field its reader does not read is
  // unknown.
  for (const modes::ModeRow& row : modes::Modes()) {
    if (row.block.empty() || !doc.contains(row.block) || !row.readBlock) continue;
    const json& block = r.Object(doc, row.block, row.block);
    const std::string prefix = row.block + ".";
    r.Known(block, prefix, [&] {
      // The reader's own fields, found by a dry run against an empty block.
      std::vector<std::string> keys;
      modes::ModeBlocks scratch;
      modes::BlockReader names;
      names.number = [&](const char* key, float&) { keys.push_back(key); };
      names.integer = [&](const char* key, int&) { keys.push_back(key); };
      names.boolean = [&](const char* key, bool&) { keys.push_back(key); };
      names.vec2 = [&](const char* key, engine::Vector2&) { keys.push_back(key); };
      names.objects = [&](const char* key, const std::function<void(const modes::BlockReader&)>&) { keys.push_back(key); };
      names.fail = [](const char*, const std::string&) {};
      row.readBlock(names, scratch);
      return keys;
    }());
    row.readBlock(BlockFields(r, block, prefix, nullptr), d);
  }

  // A mode may start the ball where its block says (a cannon's seat) unless the file places it.
  if (mode.ballStart) d.ballStart = mode.ballStart(d);
  if (!doc.contains("ball") && !mode.ballStart) r.Fail("ball", "missing");
  if (doc.contains("ball")) {
    const json& b = r.Object(doc, "ball", "ball");
    r.Known(b, "ball.", {"position"});
    if (!b.contains("position")) r.Fail("ball.position", "missing");
    d.ballStart = r.Vec2(b["position"], "ball.position");
  }

  // A mode that makes its own walls keeps no target and may place none.
  const bool placed = mode.placesWalls;
  if (!doc.contains("walls") && placed) r.Fail("walls", "missing");
  if (doc.contains("walls")) {
    const json& walls = doc["walls"];
    if (!walls.is_array()) r.Fail("walls", "expected a list");
    if (walls.empty() && placed) r.Fail("walls", "a play scene needs at least one wall");
    for (size_t i = 0; i < walls.size(); ++i)
      d.walls.push_back(ReadWall(r, walls[i], "walls[" + std::to_string(i) + "]"));
  }
  if (placed && (d.wallSelect < 0 || d.wallSelect >= static_cast<int>(d.walls.size())))
    r.Fail("wallSelect", "expected an index into walls");

  if (auto it = doc.find("outerFrame"); it != doc.end()) {
    if (it->is_null()) {
      d.hasOuterFrame = false;
    } else {
      if (!it->is_object()) r.Fail("outerFrame", "expected an object or null");
      r.Known(*it, "outerFrame.", {"min", "max"});
      r.Opt(*it, "min", "outerFrame.", d.outerMin, vec2);
      r.Opt(*it, "max", "outerFrame.", d.outerMax, vec2);
      if (d.outerMin.x >= d.outerMax.x || d.outerMin.y >= d.outerMax.y)
        r.Fail("outerFrame", "min must lie below and left of max");
    }
  }

  if (auto it = doc.find("killZones"); it != doc.end()) {
    if (!it->is_array()) r.Fail("killZones", "expected a list");
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string p = "killZones[" + std::to_string(i) + "]";
      const json& k = (*it)[i];
      if (!k.is_object()) r.Fail(p, "expected an object");
      r.Known(k, p + ".", {"position", "size", "followCamera"});
      KillZoneData zone;
      r.Opt(k, "position", p + ".", zone.position, vec2);
      r.Opt(k, "size", p + ".", zone.size, vec2);
      if (zone.size.x <= 0 || zone.size.y <= 0) r.Fail(p + ".size", "must be positive");
      r.Opt(k, "followCamera", p + ".", zone.followCamera, boolean);
      d.killZones.push_back(zone);
    }
  }

  if (doc.contains("camera")) {
    const json& c = r.Object(doc, "camera", "camera");
    r.Known(c, "camera.", {"size", "offset", "damping", "followX", "x", "lead", "scrollingBackdrop"});
    r.Opt(c, "size", "camera.", d.cameraSize, num);
    if (d.cameraSize <= 0) r.Fail("camera.size", "must be positive");
    r.Opt(c, "offset", "camera.", d.cameraOffset, vec2);
    r.Opt(c, "damping", "camera.", d.cameraDamping, num);
    if (d.cameraDamping < 0) r.Fail("camera.damping", "must not be negative");
    r.Opt(c, "followX", "camera.", d.cameraFollowX, boolean);
    if (auto it = c.find("x"); it != c.end()) d.cameraX = r.Number(*it, "camera.x");
    r.Opt(c, "lead", "camera.", d.cameraLead, num);
    if (d.cameraLead < 0 || d.cameraLead > 1) r.Fail("camera.lead", "expected a number from 0 to 1");
    r.Opt(c, "scrollingBackdrop", "camera.", d.scrollingBackdrop, boolean);
  }
  // A fall level plays the walls it places and those its generators draw from the templates
  // while fewer than maxNoOfWalls are in play (an endless run sets its own): without either,
  // no wall would ever come.
  if (d.gameMode == MyFunctions::Mode::fall && d.walls.empty()) {
    if (d.fall.wallTemplates.empty())
      r.Fail("fall.wallTemplates", "a fall level that places no walls needs at least one wall template");
    if (!d.isEndless && d.maxNoOfWalls < 1)
      r.Fail("maxNoOfWalls", "a fall level that places no walls needs room for at least one");
  }
  // The ball's speed as it starts (an endless run sets its own) and as every good hit
  // raises it, as the Ball works them out.
  if (Game::defaultSpeedIncrease + d.speedIncrease < 0)
    r.Fail("speedIncrease", "the ball would lose speed at every good hit, down to none (" +
                                Describe(Game::defaultSpeedIncrease + d.speedIncrease) + " a hit)");
  if (!d.isEndless) {
    const int level = std::max(d.buildIndex - Game::startNoramlSceneNo, 1);
    const float start = Game::defaultSpeed + d.speed + Game::defaultSpeedIncrease * static_cast<float>(level);
    if (!(start >= kMinBallSpeed))
      r.Fail("speed", "the ball would start level " + std::to_string(level) + " at " + Describe(start) +
                          " and hardly move, if at all; it needs at least " + Describe(kMinBallSpeed));
  }
  // A file's name says which scene plays it: a numbered level is passed only by a win,
  // which an endless run never gives, and an endless scene plays its own mode's run.
  if (SceneIndex::IsEndless(d.buildIndex)) {
    if (!d.isEndless) r.Fail("isEndless", "expected true in the file of an endless run");
    const modes::ModeRow* own = modes::FindMode(d.buildIndex - SceneIndex::endlessJump + MyFunctions::Mode::jump);
    if (own && d.gameMode != own->gameMode)
      r.Fail("gameMode", "expected " + std::to_string(own->gameMode) + " (" + own->name + ") in the file of the endless " +
                             own->name + " run");
  } else if (d.buildIndex != 0 && d.isEndless) {
    r.Fail("isEndless", "expected false: a numbered level is passed by winning it, and an endless run is never won");
  }
  // What the level's mode relies on beyond its block.
  if (mode.checkLevel) {
    std::vector<modes::LevelFacts::Wall> walls;
    for (const WallData& w : d.walls) walls.push_back({w.position, w.scale});
    const modes::LevelFacts facts{d, d.hasOuterFrame, d.outerMin, d.outerMax, d.ballStart, std::move(walls),
                                  [&](const std::string& field, const std::string& what) { r.Fail(field, what); }};
    mode.checkLevel(facts);
  }
  return d;
}

}  // namespace

LevelData LoadLevelData(const std::string& path) {
  std::string why;
  auto bytes = engine::Application::ReadAllBytes(path, kMaxLevelFileBytes, &why);
  // "(file)" stands in the field's place, so a read failure keeps the same one-line form as a bad
  // field. The reader's own reason is used when it gives one.
  if (!bytes) throw LevelDataError(path + ": (file): " + (why.empty() ? "cannot be read" : why));
  return ParseLevelData(std::string(bytes->begin(), bytes->end()), path);
}

// Returns a pointer the cache owns. Entries are held by unique_ptr and never erased, so the
// pointer stays valid as other levels are added; callers must not delete it.
const LevelData* FindLevelData(int buildIndex) {
  const std::string path = LevelPath(buildIndex);
  if (path.empty()) return nullptr;
  // By path, so moving the asset directory (HUEBOUND_ASSETS) reads the files found there.
  static std::map<std::string, std::unique_ptr<LevelData>> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second.get();
  std::unique_ptr<LevelData> data;
  std::error_code ec;
  // With the error code form, a path that cannot be examined counts as absent instead of throwing.
  if (std::filesystem::exists(path, ec)) {
    // A load failure throws before anything is stored, which is why the next request tries the
    // file again. The build index is set afterwards because the parser knows only the text and the
    // file name.
    data = std::make_unique<LevelData>(LoadLevelData(path));
    data->buildIndex = buildIndex;
  }
  // A missing file is stored as null too, so later requests for that path return null without
  // looking at the disk again.
  return (cache[path] = std::move(data)).get();
}

}  // namespace content
