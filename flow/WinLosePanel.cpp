#include "flow/WinLosePanel.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>

#include "ads/AdManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "flow/InGameCanvas.h"
#include "flow/NumberFormat.h"
#include "playfield/Level.h"
#include "state/DailyRun.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "engine/ui/Translate.h"

namespace {

constexpr int offerChild = 0;
constexpr int scoreChild = 1;
constexpr int coinsChild = 2;
constexpr int totalChild = 3;

engine::Text* ChildText(engine::Transform* parent, int index) {
  engine::Transform* child = parent ? parent->GetChild(index) : nullptr;
  return child ? child->gameObject()->GetComponent<engine::Text>() : nullptr;
}

// The integer part of the straight line from `from` to `to` at t (clamped to 0..1), in
// single precision. The end of the clock is the target itself: above 2^24 a float cannot
// hold every whole number, and a phase whose target it rounds away would count forever.
long long Tally(long long from, long long to, float t) {
  if (t >= 1.0f) return to;
  float s = std::clamp(t, 0.0f, 1.0f);
  float a = static_cast<float>(from), b = static_cast<float>(to);
  const float v = a + (b - a) * s;
  // The largest values round up to 2^63 as a float, one past what a long long can take back.
  constexpr float limit = 9223372036854775808.0f;
  const long long reached = v >= limit ? std::numeric_limits<long long>::max() : static_cast<long long>(v);
  return from <= to ? std::clamp(reached, from, to) : std::clamp(reached, to, from);
}

}  // namespace

void WinLosePanel::Awake() {
  // The multiplier video pays through the result panel on screen when it finishes.
  AdManager::rewardPaid[MyFunctions::Mode::multiplierReward] = [] {
    if (auto* panel = engine::FindFirst<WinLosePanel>()) panel->CoinsXButton();
  };
}

void WinLosePanel::Start() {
  level_ = engine::FindFirst<Level>();
  audio_ = GetComponent<engine::AudioSource>();

  // A score of 0 beats nothing, even against an empty record: the screen's own title stays.
  if (level_ && level_->isEndless && Game::score > 0 && Game::isHighestScore() && loseText)
    // TRANSLATORS: the endless lose screen's title when the run made a new best (the day's
    // best in a daily run); about 16 characters in large type.
    if (auto* title = loseText->GetComponent<engine::Text>())
      title->text = DailyRun::active() ? engine::tr("Today's best") : engine::tr("Highest Score");

  AdManager::rewardMode = MyFunctions::Mode::multiplierReward;

  Game::ResetLevelVariables();
  const int balance = Game::coins();
  Game::oldScore = 0;
  Game::oldCoins = 0;
  Game::oldTotal = balance;
  // The total's reached value starts at the balance it shows, not at 0: a run that earned
  // nothing has nothing to count (and no sound), and a multiplier taken before the total
  // phase counts on from the shown balance.
  Game::tempTotal = balance;
  Game::newScore = Game::score;
  Game::newCoins = Game::SaturatedCoins(static_cast<long long>(Level::levelCoins) + Game::newScore);
  Game::newTotal = Game::SaturatedCoins(static_cast<long long>(balance) + Game::newCoins);
  // Credited and saved before any counting shows, so leaving mid-count loses nothing.
  Game::coins(Game::newTotal);

  multiplier = engine::Random::Range(minMultiplier, maxMultiplier + 1);
  engine::Transform* offer = transform()->GetChild(offerChild);
  // Multiplying nothing pays nothing: no video is offered for it.
  if (offer && Game::newCoins <= 0) offer->gameObject()->SetActive(false);
  if (auto* label = ChildText(offer, 0)) {
    // Built whole and moved in: GCC 12 warns falsely when a short literal is copied in.
    char offerText[16];
    std::snprintf(offerText, sizeof offerText, "X%d", multiplier);
    label->text = std::string(offerText);
  }

  SetLabel(scoreChild, Game::oldScore);
  SetLabel(coinsChild, Game::oldCoins);
  SetLabel(totalChild, Game::oldTotal);
}

void WinLosePanel::SetLabel(int child, long long value) {
  if (auto* label = ChildText(transform(), child)) label->text = NumberFormat::N0(value);
}

void WinLosePanel::Update() {
  if (!InGameCanvas::isHeaderOutAnimationFinished) return;

  // The pause after a phase: the clock runs on from 1 to pauseEndSeconds in silence.
  if (t >= phaseSeconds) {
    t += engine::Time::unscaledDeltaTime;
    if (t < pauseEndSeconds) return;
    t = 0;
  }

  // The score counts in 64 bits, the coins in the balance's int; each lands within its
  // own from..to.
  auto count = [this](auto from, auto to, auto& reached, int child) {
    t += engine::Time::unscaledDeltaTime;
    reached = static_cast<std::remove_reference_t<decltype(reached)>>(Tally(from, to, t));
    SetLabel(child, reached);
    if (audio_ && coinSound) audio_->PlayOneShot(coinSound, coinsSoundVolume);
  };
  if (Game::tempScore < Game::newScore) count(Game::oldScore, Game::newScore, Game::tempScore, scoreChild);
  else if (Game::tempCoins < Game::newCoins) count(Game::oldCoins, Game::newCoins, Game::tempCoins, coinsChild);
  else if (Game::tempTotal < Game::newTotal) count(Game::oldTotal, Game::newTotal, Game::tempTotal, totalChild);
}

void WinLosePanel::CoinsXButton() {
  Game::oldTotal = Game::tempTotal;
  Game::newTotal = Game::SaturatedCoins(Game::newTotal + static_cast<long long>(Game::newCoins) * (multiplier - 1));
  Game::oldCoins = Game::tempCoins;
  Game::newCoins = Game::SaturatedCoins(static_cast<long long>(Game::newCoins) * multiplier);
  Game::coins(Game::newTotal);
  if (engine::Transform* offer = transform()->GetChild(offerChild)) offer->gameObject()->SetActive(false);
}
