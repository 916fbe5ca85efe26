#include "menus/DailyButton.h"

#include <cstdio>
#include <string>

#include "engine/ui/Translate.h"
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
  constexpr const char* kDot = "  \xC2\xB7  ";
  std::string line = DailyRun::DateText(DailyRun::today());
  // TRANSLATORS: endless select, under "Daily run": the days in a row the player has played
  // a daily run; about 16 characters.
  if (streak > 0) line += kDot + engine::Format(engine::trn("%s day in a row", "%s days in a row", streak), {std::to_string(streak)});
  // TRANSLATORS: endless select: the time until the next daily run, as 4:05:09; about 16
  // characters.
  line += kDot + engine::Format(engine::tr("next in %s"), {Countdown(DailyRun::secondsUntilNext())});
  label->text = line;
}
