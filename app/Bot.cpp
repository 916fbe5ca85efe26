#include "app/Bot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "modes/Cannon.h"
#include "modes/FallingBall.h"
#include "playfield/Ball.h"
#include "playfield/ColorButton.h"
#include "playfield/TapMix.h"
#include "playfield/Wall.h"
#include "state/Game.h"
#include "state/Mode.h"

namespace app {

namespace {

using engine::Vector2;

// How far ahead the bot follows a flight (seconds), in pieces of this length.
constexpr float kLookAheadSeconds = 5.0f;
constexpr float kLookPiece = 0.05f;
// Directions it looks round the ball at each piece of a flight.
constexpr int kSpokes = 12;
// A wall this close to the ball's edge (a share of its radius) will graze it.
constexpr float kGraze = 1.15f;
// How far the barrel's line is followed (metres).
constexpr float kBarrelReach = 40.0f;
// A change of the ball's velocity beyond what gravity explains (m/s) means a new flight.
constexpr float kNewFlight = 0.05f;
// With nothing in sight, it looks again after this many frames.
constexpr int kLookAgainFrames = 4;
// A pointer of its own for the on-screen buttons it taps.
constexpr int kPointer = 900;
// With one pointer it taps the colour buttons with the mouse.
constexpr int kMouse = 0;
// How long past the game's tap-mix window it still counts its last mix as open (seconds):
// its taps for a new colour work either way, so it errs on the side of open.
constexpr double kMixWindowDoubt = 0.1;

// The colour buttons that mix a colour code: red, yellow and blue alone, then their pairs.
std::vector<int> Primaries(int colour) {
  switch (colour) {
    case 0: case 1: case 2: return {colour};
    case 3: return {0, 1};  // orange
    case 4: return {0, 2};  // purple
    case 5: return {1, 2};  // green
    default: return {0, 1, 2};
  }
}

Wall* WallOf(engine::Collider2D* collider) {
  for (engine::Transform* t = collider ? collider->transform() : nullptr; t; t = t->parent())
    if (auto* w = t->gameObject()->GetComponent<Wall>()) return w;
  return nullptr;
}

bool InView(const Wall* wall) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  const engine::Vector3 c = camera->transform()->position(), p = wall->transform()->position();
  return std::fabs(p.x - c.x) <= camera->halfWidth() && std::fabs(p.y - c.y) <= camera->orthographicSize;
}

// The walls within grazing distance of a ball of this radius at `at`, looked for all round.
std::vector<Wall*> WallsTouching(Vector2 at, float radius, const engine::GameObject* ball) {
  std::vector<Wall*> found;
  for (int k = 0; k < kSpokes; ++k) {
    const float r = 2 * 3.14159265f * static_cast<float>(k) / kSpokes;
    engine::RaycastHit2D hit = engine::Physics2D::Raycast(at, {std::cos(r), std::sin(r)}, radius * kGraze);
    if (!hit || hit.collider->gameObject() == ball) continue;
    Wall* w = WallOf(hit.collider.get());
    if (w && std::find(found.begin(), found.end(), w) == found.end()) found.push_back(w);
  }
  return found;
}

bool Among(const std::vector<Wall*>& walls, const Wall* w) { return std::find(walls.begin(), walls.end(), w) != walls.end(); }

// The first wall a ball of this radius meets going from a to b, by three parallel lines
// (its middle and both sides), or null; the walls it is `leaving` do not count.
Wall* FirstWall(Vector2 a, Vector2 b, float radius, const engine::GameObject* ball, const std::vector<Wall*>& leaving) {
  const Vector2 d = b - a;
  const float length = d.magnitude();
  if (length <= 1e-6f) return nullptr;
  const Vector2 dir = d / length, side{-dir.y * radius, dir.x * radius};
  Wall* best = nullptr;
  float bestDistance = length + 1;
  for (Vector2 shift : {Vector2{}, side, -side}) {
    engine::RaycastHit2D hit = engine::Physics2D::Raycast(a + shift, dir, length);
    if (!hit || hit.collider->gameObject() == ball || hit.distance >= bestDistance) continue;
    if (Wall* w = WallOf(hit.collider.get()); w && !Among(leaving, w)) {
      best = w;
      bestDistance = hit.distance;
    }
  }
  // A wall's corner can reach the ball between those lines, or graze its side as it
  // rises or falls: look all round from where the ball ends up.
  if (!best)
    for (Wall* w : WallsTouching(b, radius, ball))
      if (!Among(leaving, w)) return w;
  return best;
}

bool Showing(const char* objectName) {
  for (engine::Button* b : engine::FindAll<engine::Button>())
    if (b->gameObject()->name == objectName && b->isActiveAndEnabled()) return true;
  return false;
}

// The continue card is on screen, slid all the way in.
bool OfferShown() {
  for (engine::Button* b : engine::FindAll<engine::Button>()) {
    if (b->gameObject()->name != "Watch video" || !b->isActiveAndEnabled()) continue;
    engine::Transform* panel = b->transform()->parent() ? b->transform()->parent()->parent() : nullptr;
    return panel && std::fabs(panel->localPosition().y) < 1.0f;
  }
  return false;
}

// The colours the walls may ask for in the colour mode the player chose.
int ColoursInPlay() {
  switch (Game::colorMode) {
    case MyFunctions::Mode::colors3: return 3;
    case MyFunctions::Mode::colors4: return 4;
    default: return 6;
  }
}

// A uniform draw in (0, 1), from the generator's bits alone so a seed repeats everywhere.
double Uniform(std::mt19937& random) { return (static_cast<double>(random()) + 0.5) / 4294967296.0; }

void Queue(engine::InputEventType type, engine::KeyCode key) {
  engine::InputEvent e;
  e.type = type;
  e.key = key;
  engine::Input::Queue(e);
}

}  // namespace

float PersonModel::MedianSeconds(int colours) const {
  return intercept + slope * std::log2(static_cast<float>(colours) + 1.0f);
}

float PersonModel::Draw(int colours, std::mt19937& random) const {
  // Box-Muller: a standard normal from two uniforms.
  const double u = Uniform(random), v = Uniform(random);
  const double z = std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * 3.14159265358979 * v);
  return MedianSeconds(colours) * static_cast<float>(std::exp(spread * z));
}

float Bot::Reaction() { return person ? person->Draw(ColoursInPlay(), random) : reactionSeconds; }

void Bot::Decide() {
  if (person) reactionSeconds = Reaction();
}

int Bot::Finger(int code) {
  if (!person || Uniform(random) >= person->slipRate) return code;
  // The buttons as the row shows them, left to right.
  std::vector<ColorButton*> row = engine::FindAll<ColorButton>();
  std::sort(row.begin(), row.end(), [](ColorButton* a, ColorButton* b) {
    return a->transform()->position().x < b->transform()->position().x;
  });
  auto meant = std::find_if(row.begin(), row.end(), [code](ColorButton* b) { return b->code() == code; });
  if (meant == row.end() || row.size() < 2) return code;
  const size_t at = static_cast<size_t>(meant - row.begin());
  const bool left = at + 1 == row.size() || (at > 0 && Uniform(random) < 0.5);
  return row[left ? at - 1 : at + 1]->code();
}

void Bot::NewScene(Ball* ball) {
  ReleaseHeld();
  ball_ = ball;
  record = {};
  seen_ = nullptr;
  sighted_.clear();
  inView_.clear();
  // Every ball carries each mode's controller, the unused ones disabled.
  fall_ = ball ? ball->GetComponent<FallingBall>() : nullptr;
  lastNeeded_ = -1;
  pressedAt_ = -1e9;
  pressNext_ = -1;
  taps_.clear();
  mix_.clear();
  releaseAfterContact_ = false;
  promptSince_ = offerSince_ = -1;
  lastWallCount_ = -1;
  framesToLook_ = 0;
  if (ball) ball->gameObject()->AddComponent<BotTouch>()->bot = this;
}

void Bot::ReleaseHeld() {
  for (engine::KeyCode k : held_) Queue(engine::InputEventType::KeyUp, k);
  held_.clear();
  chord_.clear();
}

void Bot::PressKey(int code) {
  for (ColorButton* button : engine::FindAll<ColorButton>()) {
    auto* control = button->GetComponent<engine::Button>();
    if (button->code() != code || !control || control->keys.empty()) continue;
    Queue(engine::InputEventType::KeyDown, control->keys.front());
    held_.push_back(control->keys.front());
    return;
  }
}

void Bot::TapButton(const char* name) {
  for (engine::Button* b : engine::FindAll<engine::Button>()) {
    if (b->gameObject()->name != name || !b->isActiveAndEnabled()) continue;
    engine::InputEvent e;
    e.type = engine::InputEventType::PointerDown;
    e.pointerId = kPointer;
    e.position = Vector2(b->transform()->position());  // canvas units for a canvas button
    engine::Input::Queue(e);
    pointerUp_ = kPointer;
    pointerAt_ = e.position;
    return;
  }
}

void Bot::Press(int colour) {
  pressedAt_ = clock_;
  // A wrong colour that follows is a new decision, a reaction later.
  Decide();
  if (onePointer) {
    std::vector<int> want = Primaries(colour);
    for (int& p : want) p = Finger(p);
    taps_.clear();
    const bool mayBeOpen = !mix_.empty() && clock_ - tappedAt_ <= TapMix::windowSeconds + kMixWindowDoubt;
    auto common = std::find_first_of(want.begin(), want.end(), mix_.begin(), mix_.end());
    if (!mayBeOpen) {
      taps_ = want;
    } else if (common != want.end()) {
      // A colour already in the open mix starts a new mix with it; the others join it.
      taps_.push_back(*common);
      for (int p : want)
        if (p != *common) taps_.push_back(p);
    } else {
      // Nothing in common: the first tap joins the old mix, the same again starts anew.
      taps_.push_back(want.front());
      taps_.insert(taps_.end(), want.begin(), want.end());
    }
    return;
  }
  if (!held_.empty()) {
    // A new colour needs the old keys up first: a held button counts only once.
    ReleaseHeld();
    pressNext_ = colour;
    return;
  }
  std::vector<int> keys = Primaries(colour);
  for (int& p : keys) p = Finger(p);
  if (!person) {
    for (int key : keys) PressKey(key);
    return;
  }
  // A person presses a mix one finger after another.
  PressKey(keys.front());
  chord_.assign(keys.begin() + 1, keys.end());
  chordAt_ = clock_ + person->keyGap;
}

void Bot::TapNextColour() {
  const int code = taps_.front();
  taps_.erase(taps_.begin());
  engine::Camera* camera = engine::Camera::main();
  for (ColorButton* button : engine::FindAll<ColorButton>()) {
    if (button->code() != code || !camera) continue;
    engine::InputEvent e;
    e.type = engine::InputEventType::PointerDown;
    e.pointerId = kMouse;
    e.position = camera->WorldToCanvas(Vector2(button->transform()->position()));
    engine::Input::Queue(e);
    pointerUp_ = kMouse;
    pointerAt_ = e.position;
    // Its own idea of the game's tap mix: a tap in the window joins unless its colour is in.
    const bool open = !mix_.empty() && clock_ - tappedAt_ <= TapMix::windowSeconds;
    if (open && std::find(mix_.begin(), mix_.end(), code) == mix_.end()) mix_.push_back(code);
    else mix_ = {code};
    tappedAt_ = clock_;
    return;
  }
}

bool Bot::Falling() const { return fall_ && fall_->enabled(); }

void Bot::WatchRows() {
  inView_.erase(std::remove_if(inView_.begin(), inView_.end(), [](const Sighting& s) { return !s.wall; }),
                inView_.end());
  for (Wall* wall : engine::FindAll<Wall>()) {
    if (!wall->isActiveAndEnabled() || !InView(wall)) continue;
    auto s = std::find_if(inView_.begin(), inView_.end(), [wall](const Sighting& v) { return v.wall.get() == wall; });
    if (s == inView_.end()) inView_.push_back({engine::Ref<Wall>(wall), wall->code(), clock_});
    else if (s->colour != wall->code()) *s = {engine::Ref<Wall>(wall), wall->code(), clock_};
  }
}

Bot::Sighting Bot::Sighted(Wall* wall) {
  sighted_.erase(std::remove_if(sighted_.begin(), sighted_.end(), [](const Sighting& s) { return !s.wall; }),
                 sighted_.end());
  for (Sighting& s : sighted_) {
    if (s.wall.get() != wall) continue;
    if (s.colour != wall->code()) {
      s.colour = wall->code();
      s.since = clock_;
      s.reaction = Reaction();
    }
    return s;
  }
  // A ball whose path swings back to a wall already seen keeps that decision, and its draw.
  sighted_.push_back({engine::Ref<Wall>(wall), wall->code(), clock_, Reaction()});
  return sighted_.back();
}

Wall* Bot::Predict(Ball* ball) {
  auto* body = ball->GetComponent<engine::Rigidbody2D>();
  if (!body) return nullptr;
  const Vector2 at(ball->transform()->position());
  const Vector2 v = body->velocity();
  const float radius = 0.5f * std::fabs(ball->transform()->lossyScale().x);
  const bool hitTriggers = engine::Physics2D::queriesHitTriggers;
  engine::Physics2D::queriesHitTriggers = false;  // kill zones and aim marks are not walls
  Wall* found = nullptr;
  Cannon* cannon = engine::FindFirst<Cannon>();
  if (cannon && v.magnitude() < kNewFlight) {
    // In the cannon: the barrel shows the wall once it has stopped turning.
    const engine::Quaternion r = cannon->transform()->rotation();
    const bool still = r.x == lastBarrel_.x && r.y == lastBarrel_.y && r.z == lastBarrel_.z && r.w == lastBarrel_.w;
    lastBarrel_ = r;
    if (still && cannon->seat()) {
      const Vector2 from(cannon->seat()->position());
      found = FirstWall(from, from + cannon->barrelDirection() * kBarrelReach, radius, ball->gameObject(), {});
    }
  } else {
    const Vector2 g = engine::Physics2D::gravity() * body->gravityScale();
    Vector2 p = at, vel = v;
    // A ball on a wall slides along it or leaves it: what comes after is what it will meet.
    // Once clear of such a wall, the wall counts again (a bounce may land on it).
    std::vector<Wall*> leaving = WallsTouching(at, radius, ball->gameObject());
    for (float t = 0; t < kLookAheadSeconds && !found; t += kLookPiece) {
      const Vector2 next = p + vel * kLookPiece + g * (0.5f * kLookPiece * kLookPiece);
      found = FirstWall(p, next, radius, ball->gameObject(), leaving);
      if (!leaving.empty()) {
        const std::vector<Wall*> still = WallsTouching(next, radius, ball->gameObject());
        leaving.erase(std::remove_if(leaving.begin(), leaving.end(), [&still](Wall* w) { return !Among(still, w); }),
                      leaving.end());
      }
      vel = vel + g * kLookPiece;
      p = next;
    }
  }
  engine::Physics2D::queriesHitTriggers = hitTriggers;
  return found && InView(found) ? found : nullptr;
}

void Bot::Update() {
  const double dt = engine::Time::unscaledDeltaTime;
  clock_ += dt;
  // What it let go of or lifted is released on the frame after the press.
  for (engine::KeyCode k : tapped_) Queue(engine::InputEventType::KeyUp, k);
  tapped_.clear();
  if (pointerUp_ >= 0) {
    engine::InputEvent e;
    e.type = engine::InputEventType::PointerUp;
    e.pointerId = pointerUp_;
    e.position = pointerAt_;
    engine::Input::Queue(e);
    pointerUp_ = -1;
  } else if (!taps_.empty() && (!person || clock_ - tappedAt_ >= person->keyGap)) {
    TapNextColour();
  }

  // A lost ball may be destroyed with its run: what was met stays on record until the
  // next scene's ball appears.
  Ball* ball = engine::FindFirst<Ball>();
  if (!ball) return;
  if (ball != ball_.get()) NewScene(ball);

  if (releaseAfterContact_) {
    ReleaseHeld();
    releaseAfterContact_ = false;
  } else if (pressNext_ >= 0 && held_.empty()) {
    const int colour = pressNext_;
    pressNext_ = -1;
    Press(colour);
  } else if (!chord_.empty() && clock_ >= chordAt_) {
    PressKey(chord_.front());
    chord_.erase(chord_.begin());
    chordAt_ = clock_ + (person ? person->keyGap : 0);
  }

  // The tap-to-start prompt and the continue card, read like any text, then pressed.
  if (Showing("TapToStart")) {
    if (promptSince_ < 0) {
      promptSince_ = clock_;
      Decide();
    }
    if (clock_ - promptSince_ >= reactionSeconds) {
      Queue(engine::InputEventType::KeyDown, engine::KeyCode::Space);
      tapped_.push_back(engine::KeyCode::Space);
      promptSince_ = -1;
    }
    return;
  }
  promptSince_ = -1;
  if (OfferShown()) {
    if (offerSince_ < 0) {
      offerSince_ = clock_;
      Decide();
    }
    if (clock_ - offerSince_ >= reactionSeconds && pointerUp_ < 0) {
      TapButton(record.continueTaken ? "No thanks" : "Watch video");
      record.continueTaken = true;
      offerSince_ = -1;
    }
    return;
  }
  offerSince_ = -1;
  if (engine::Time::timeScale <= 0) return;
  if (Falling()) WatchRows();

  // Looks again after a contact, a launch or a bounce, when walls come or go, and now and
  // then while nothing is in sight; a flight under gravity alone keeps its wall.
  auto* body = ball->GetComponent<engine::Rigidbody2D>();
  const Vector2 v = body ? body->velocity() : Vector2{};
  const Vector2 g = body ? engine::Physics2D::gravity() * body->gravityScale() : Vector2{};
  const Vector2 expected = lastVelocity_ + g * static_cast<float>(dt);
  const int walls = static_cast<int>(engine::FindAll<Wall>().size());
  const bool inCannon = engine::FindFirst<Cannon>() != nullptr && v.magnitude() < kNewFlight;
  const bool newFlight = (v - expected).magnitude() > kNewFlight || walls != lastWallCount_ || touched_ || inCannon;
  lastVelocity_ = v;
  lastWallCount_ = walls;
  touched_ = false;
  Wall* target = seen_.get();
  if (newFlight || !target || --framesToLook_ <= 0) {
    Wall* found = Predict(ball);
    // A line of sight lost for a moment, as when the ball already touches the wall, does
    // not make that wall forgotten.
    if (found || !target || !target->isActiveAndEnabled() || !InView(target)) target = found;
    framesToLook_ = kLookAgainFrames;
  }
  seen_ = target;
  if (!target) return;
  const Sighting sighting = Sighted(target);
  const bool pressing = pressNext_ >= 0 || !taps_.empty() || !chord_.empty();
  if (ball->code() != target->code() && !pressing && clock_ - sighting.since >= sighting.reaction &&
      clock_ - pressedAt_ >= reactionSeconds)
    Press(target->code());
}

void Bot::Touched(Wall* wall) {
  ++record.contacts;
  float decision = 0;
  // The contact's own handling may already have dealt new colours, so the wall alone says
  // whether it was foreseen.
  auto sighting = std::find_if(sighted_.begin(), sighted_.end(), [wall](const Sighting& s) { return wall && s.wall.get() == wall; });
  if (sighting != sighted_.end()) decision = static_cast<float>(clock_ - sighting->since);
  else ++record.unforeseen;
  // A row's wall was known from the moment the row came into view, whether or not the ball
  // was headed for it yet.
  if (Falling())
    for (const Sighting& s : inView_)
      if (wall && s.wall.get() == wall && s.colour == wall->code())
        decision = std::max(decision, static_cast<float>(clock_ - s.since));
  // A wall of the colour the last contact already asked for needs no new decision: the
  // ball carries that colour on (a second wall of a row, a bounce on the same wall).
  const int needed = sighting != sighted_.end() ? sighting->colour : (wall ? wall->code() : -1);
  if (needed != lastNeeded_) {
    record.shortestDecision = std::min(record.shortestDecision, decision);
    record.longestDecision = std::max(record.longestDecision, decision);
  }
  lastNeeded_ = needed;
  releaseAfterContact_ = true;
  touched_ = true;
  mix_.clear();  // the contact closes a tap mix
  // What it saw of this wall stays seen: a ball that bounces on the same wall meets it again
  // without a new decision. Where the ball goes from here is news.
  std::vector<Sighting> kept;
  if (sighting != sighted_.end()) kept.push_back(*sighting);
  sighted_ = std::move(kept);
}

void BotTouch::OnCollisionEnter2D(const engine::Collision2D& contact) {
  engine::GameObject* other = contact.gameObject.get();
  Wall* wall = other ? other->GetComponent<Wall>() : nullptr;
  if (wall && bot) bot->Touched(wall);
}

Bot* MakeBot(float reactionSeconds, bool onePointer) {
  engine::GameObject* go = engine::CreateGameObject("Bot");
  engine::DontDestroyOnLoad(go);
  auto* bot = go->AddComponent<Bot>();
  bot->reactionSeconds = reactionSeconds;
  bot->onePointer = onePointer;
  return bot;
}

Bot* MakePersonBot(unsigned seed, bool onePointer) {
  Bot* bot = MakeBot(0, onePointer);
  bot->person = PersonModel{};
  bot->random.seed(seed);
  bot->Decide();
  return bot;
}

}  // namespace app
