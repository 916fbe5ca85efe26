#include "menus/DailyButton.h"

#include <cstdio>
#include <string>

#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "state/DailyRun.h"

namespace {
constexpr int bestChild = 1;

// "4:05:09": hours, minutes, seconds.
std::string Countdown(long long seconds) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buf;
}
}  // namespace

void DailyButton::Start() {
  engine::Transform* child = transform()->GetChild(bestChild);
  if (auto* label = child ? child->gameObject()->GetComponent<engine::Text>() : nullptr)
    label->text = NumberFormat::N0(DailyRun::best(gameMode));
}

void DailyButton::Play() {
  DailyRun::Begin(gameMode);
  if (DailyRun::active() && loadScene) loadScene();
}

void DailyStatus::Update() {
  auto* label = GetComponent<engine::Text>();
  if (!label) return;
  const int streak = DailyRun::streak();
  std::string line = DailyRun::DateText(DailyRun::today());
  if (streak > 0) line += "  \xC2\xB7  " + std::to_string(streak) + (streak == 1 ? " day in a row" : " days in a row");
  line += "  \xC2\xB7  next in " + Countdown(DailyRun::secondsUntilNext());
  label->text = line;
}
