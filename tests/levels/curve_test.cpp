// The difficulty curve's rules over a set of rates made up to keep to it: each case bends it
// in one place and must get the one line that names the place, no more and no fewer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/LevelRuns.h"
#include "state/Game.h"

namespace {

// The shipped order of modes (a page each of jump, in-box, cannon and fall, then the four in
// turn), each page 5 points harder than the one before, every star mode won half the time.
std::vector<app::PersonRates> ACurve() {
  std::vector<app::PersonRates> levels;
  for (int l = 1; l <= Game::noOfLevels; ++l) {
    app::PersonRates r;
    r.level = l;
    const int page = (l - 1) / app::kLevelsPerPage;
    r.gameMode = page < 4 ? page + 1 : (l - 1) % 4 + 1;
    r.won = {0, 100.0 - 5 * page, 50, 50, 50};
    levels.push_back(r);
  }
  return levels;
}

struct Bend {
  const char* what;
  std::function<void(std::vector<app::PersonRates>&)> apply;
  std::vector<std::string> faults;
};

TEST(Curve, EachBendIsNamedByLevelOrPage) {
  auto at = [](std::vector<app::PersonRates>& v, int level) -> app::PersonRates& { return v[level - 1]; };
  const Bend bends[] = {
      {"none", [](auto&) {}, {}},
      // Down to it by steps of no more than 20 points.
      {"a level too hard", [&](auto& v) { at(v, 79).won[1] = 50; at(v, 80).won[1] = 35; },
       {"level 80: won in 35% of seeds, under 40%"}},
      {"a step too steep", [&](auto& v) { at(v, 30).won[1] = 65; },
       {"level 30: won in 65% of seeds, 25 points under level 29's 90% (at most 20 a level)"}},
      {"a step of 20 points", [&](auto& v) { at(v, 30).won[1] = 70; }, {}},
      // Level 13 opens the in-box page: the first in-box level is measured against nothing
      // before it. Level 49 brings jump back, which the player has met: that step counts.
      {"a new mode on a new page", [&](auto& v) { for (int l = 13; l <= 24; ++l) at(v, l).won[1] = 97; at(v, 13).won[1] = 70; at(v, 14).won[1] = 90; }, {}},
      {"an old mode on a new page", [&](auto& v) { at(v, 49).won[1] = 50; at(v, 50).won[1] = 70; at(v, 51).won[1] = 70; },
       {"level 49: won in 50% of seeds, 35 points under level 48's 85% (at most 20 a level)"}},
      {"a star out of reach", [&](auto& v) { at(v, 40).won[4] = 30; },
       {"level 40: its 4-star colour mode won in 30% of seeds, under a third"}},
      {"a star won in exactly a third", [&](auto& v) { at(v, 40).won[3] = 100.0 / 3; }, {}},
      {"a star out of reach past the star pages", [&](auto& v) { at(v, 60).won[2] = 0; }, {}},
      {"a first page too hard", [&](auto& v) { at(v, 11).won[1] = at(v, 12).won[1] = 80; },
       {"page 1: person mean 96.7%, under 97%"}},
      {"a page no harder than the one before", [&](auto& v) { for (int l = 25; l <= 36; ++l) at(v, l).won[1] = 95; },
       {"page 3: person mean 95%, not under page 2's 95%"}},
      {"a last page too hard", [&](auto& v) { for (int l = 73; l <= 84; ++l) at(v, l).won[1] = l == 73 ? 58 : 53; },
       {"page 7: person mean 53.4%, outside 55% to 75%"}},
      {"a last page no harder than the one before", [&](auto& v) { for (int l = 73; l <= 84; ++l) at(v, l).won[1] = 76; },
       {"page 7: person mean 76%, outside 55% to 75%", "page 7: person mean 76%, not under page 6's 75%"}},
  };
  for (const Bend& b : bends) {
    std::vector<app::PersonRates> levels = ACurve();
    b.apply(levels);
    EXPECT_EQ(app::CurveFaults(levels), b.faults) << b.what;
  }
}

}  // namespace
