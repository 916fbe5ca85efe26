#include "content/levels/CannonData.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "content/levels/LevelData.h"
#include "playfield/Ball.h"

namespace content {

namespace {
// A good hit takes this much off both scales of an over-sized wall.
constexpr float kShrink = 0.5f;

[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
  throw LevelDataError(file + ": " + field + ": " + what);
}

float Number(const nlohmann::json& v, const std::string& file, const std::string& field) {
  if (!v.is_number()) Fail(file, field, "expected a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e6) Fail(file, field, "out of range");
  return static_cast<float>(d);
}
}  // namespace

CannonData ReadCannonData(const nlohmann::json& block, const std::string& file) {
  if (!block.is_object()) Fail(file, "cannon", "expected an object");
  for (auto it = block.begin(); it != block.end(); ++it)
    if (it.key() != "position" && it.key() != "seat" && it.key() != "muzzle" && it.key() != "barrelLength")
      Fail(file, "cannon." + it.key(), "unknown field");
  CannonData c;
  if (auto it = block.find("position"); it != block.end()) {
    if (!it->is_array() || it->size() != 2) Fail(file, "cannon.position", "expected [x, y]");
    c.position = {Number((*it)[0], file, "cannon.position[0]"), Number((*it)[1], file, "cannon.position[1]")};
  }
  if (auto it = block.find("seat"); it != block.end()) c.seat = Number(*it, file, "cannon.seat");
  if (auto it = block.find("muzzle"); it != block.end()) c.muzzle = Number(*it, file, "cannon.muzzle");
  if (auto it = block.find("barrelLength"); it != block.end()) c.barrelLength = Number(*it, file, "cannon.barrelLength");
  if (c.muzzle <= c.seat) Fail(file, "cannon.muzzle", "must lie beyond the seat, so the barrel has a direction");
  if (c.barrelLength <= 0) Fail(file, "cannon.barrelLength", "must be positive");
  return c;
}

void CheckCannonWalls(const std::vector<WallData>& walls, const std::string& file) {
  for (size_t i = 0; i < walls.size(); ++i) {
    // As the ball's over-size test sees it: the single-precision scale widened to double.
    float x = walls[i].scale.x, y = walls[i].scale.y;
    int shrinks = 0;
    while (static_cast<double>(x) > Ball::kOverSizedScale) {
      x -= kShrink;
      y -= kShrink;
      ++shrinks;
    }
    if (y <= 0)
      Fail(file, "walls[" + std::to_string(i) + "].scale",
           "a good hit shrinks this wall " + std::to_string(shrinks) + " times by 0.5; its height scale must stay above 0");
  }
}

}  // namespace content
