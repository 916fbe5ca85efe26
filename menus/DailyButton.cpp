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
  const std::string date = DailyRun::DateText(DailyRun::today());
  const std::string next = Countdown(DailyRun::secondsUntilNext());
  if (streak > 0) {
    // TRANSLATORS: endless select, the line under "Daily run": the date, the days in a row
    // the player has played it ("5 days in a row") and the time until the next day's run
    // (hours:minutes:seconds); about 50 characters in all.
    const std::string days = engine::Format(engine::trn("%s day in a row", "%s days in a row", streak), {std::to_string(streak)});
    label->text = engine::Format(engine::tr("%s  \xC2\xB7  %s  \xC2\xB7  next in %s"), {date, days, next});
  } else {
    // TRANSLATORS: the same line before a first day's run: the date and the time until the
    // next day's run.
    label->text = engine::Format(engine::tr("%s  \xC2\xB7  next in %s"), {date, next});
  }
}
