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
  const std::string today = DailyRun::DateText(DailyRun::today()), next = Countdown(DailyRun::secondsUntilNext());
  // TRANSLATORS: endless select, under "Daily run": today's date (2027-01-04), the days in a
  // row the player has played a daily run, and the time until the next one (4:05:09);
  // about 50 characters.
  if (streak > 0)
    label->text = engine::Format(engine::trn("%s  \xC2\xB7  %s day in a row  \xC2\xB7  next in %s",
                                             "%s  \xC2\xB7  %s days in a row  \xC2\xB7  next in %s", streak),
                                 {today, std::to_string(streak), next});
  // TRANSLATORS: endless select, under "Daily run", before the first day played: today's
  // date and the time until the next daily run; about 40 characters.
  else
    label->text = engine::Format(engine::tr("%s  \xC2\xB7  next in %s"), {today, next});
}
