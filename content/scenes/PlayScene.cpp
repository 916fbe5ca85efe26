// The play scenes (endless 5 to 8, numbered levels 9 to 92), built from their level files:
// the persistent objects, the shared screens, the Level with the file's settings, the ball
// with its mode controller, the walls with frame and aim points, the colour buttons riding
// on the camera, the outer frame, the kill zones and the backdrop.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "content/Assets.h"
#include "content/art/ArtLibrary.h"
#include "content/levels/LevelData.h"
#include "content/scenes/CannonScene.h"
#include "content/scenes/Common.h"
#include "content/scenes/InBoxScene.h"
#include "content/scenes/PlayScene.h"
#include "content/scenes/PlayScreens.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "flow/BGScroll.h"
#include "flow/MixHint.h"
#include "modes/ModeTable.h"
#include "playfield/Ball.h"
#include "playfield/ColorButton.h"
#include "playfield/Level.h"
#include "playfield/TapMix.h"
#include "playfield/Wall.h"
#include "engine/core/Random.h"
#include "state/DailyRun.h"
#include "state/PlayerSettings.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "state/SceneIndex.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;


// The backdrop overhangs the view by this factor, so the lagging follow camera never shows
// its edge.
constexpr float kBackdropOverscan = 1.1f;
// The trail starts a little narrower than the ball.
constexpr float kTrailWidthOfBall = 0.8f;

// Drawing order in the world: backdrop, walls, their frames, the trail and ball (the face
// draws above it), the colour buttons over everything.
namespace order {
constexpr int backdrop = -100, backdropPattern = -99, wall = 2, frame = 3, trail = 4, ball = 5, tray = 15, button = 20;
}

// The colour buttons: primary codes (which also pick each button's key from the desktop
// settings), their size in metres and where they sit relative to the view's bottom centre.
struct ButtonSpec {
  int code;
  float x;       // metres from the view's centre line
  int side = 0;  // on a wide touch screen: the side it moves to (right-handed), and its seat there
  int sideRank = 0;
};
// On a wide touch screen the stronger hand's thumb takes two: red alone on the left, blue
// and yellow above it on the right. Red mixes with either under two thumbs; yellow and
// blue, under one, by two taps in turn.
constexpr ButtonSpec kButtons[] = {
    {0, -1.7f, -1, 0},
    {1, 0.0f, 1, 1},
    {2, 1.7f, 1, 0},
};
// A gamepad's face buttons by where they sit: X on the left for the left (red) button, Y on
// top for the middle (yellow) one, A for the right (blue) one; B stays the back key.
constexpr engine::KeyCode kPadColourButtons[] = {engine::KeyCode::PadX, engine::KeyCode::PadY, engine::KeyCode::PadA};
constexpr float kButtonScale = 1.4f;         // the button art is 1 m across
constexpr float kButtonRise = 1.3f;          // centre above the view's bottom edge, metres
// The sizes above are for a view this many metres high (half); the buttons grow with the
// view so they take the same share of the screen.
constexpr float kButtonViewSize = 8.0f;

// The tray the colour buttons sit on, across the view's bottom edge (metres high, for a view
// of kButtonViewSize): opaque and of the header's colour, so walls that scroll out of play
// go under it instead of showing between the buttons. It clears a pressed button's rim.
constexpr float kTrayHeight = 2.25f;

// The key labels under the colour buttons (desktop): canvas units of the 1080x1920 design,
// small enough to fit the strip between the buttons and the screen's bottom edge.
constexpr float kKeyLabelFontSize = 44;
constexpr engine::Vector2 kKeyLabelSize{240, 60};
constexpr float kKeyLabelGap = 8;  // between the button's rim and the label's top
// Above the world, below the header, the continue offer and the result screens.
constexpr int kKeyLabelCanvasOrder = kInGameCanvasOrder - 5;

// What the command line asked for this run, applied once the surviving Game has loaded
// progress: after the Game's start-up, before the Ball's.
class RunOptions : public engine::Component {
 public:
  static constexpr int kExecutionOrder = -900;
  int levelNumber = 0;  // numbered levels: the level this scene plays
  bool autoplay = false;
  int executionOrder() const override { return kExecutionOrder; }
  void Start() override {
    Game* game = engine::FindFirst<Game>();
    if (game && autoplay) game->autoPlay = true;
    // A scene opened directly (--scene N) records its stars as its level button would.
    if (levelNumber > 0 && Game::currentLevel() != levelNumber) Game::currentLevel(levelNumber);
  }
};

// Jump mode's sideways look-ahead: while the camera follows the ball, it centres a share of
// the way from the ball to the aim point of the wall the ball is flying to, so a wall far to
// the side is in view as the ball sets off rather than when it is nearly there.
class JumpCameraLead : public engine::Component {
 public:
  float lead = 0;  // 0 centres the ball, 1 the target
  void Start() override {
    follow = GetComponent<engine::FollowCamera>();
    level = engine::FindFirst<Level>();
  }
  // Before the follow camera's LateUpdate, after the frame's contacts chose the target.
  void Update() override {
    if (!follow || !level) return;
    engine::Transform* ball = follow->Follow();
    const int select = level->wallSelect;
    if (!ball || select < 0 || select >= static_cast<int>(level->walls.size()) || !level->walls[select]) return;
    engine::Transform* wall = level->walls[select]->transform();
    engine::Transform* aim = wall->childCount() > 1 ? wall->GetChild(1) : wall;
    follow->offset.x = lead * (aim->position().x - ball->position().x);
  }

 private:
  engine::Ref<engine::FollowCamera> follow;
  engine::Ref<Level> level;
};

engine::RigidbodyType2D BodyType(WallData::Body b) {
  switch (b) {
    case WallData::Body::Kinematic: return engine::RigidbodyType2D::Kinematic;
    case WallData::Body::Dynamic: return engine::RigidbodyType2D::Dynamic;
    case WallData::Body::Static: break;
  }
  return engine::RigidbodyType2D::Static;
}

// A layer of faint shapes over the view-sized backdrop, tied to the world by its texture
// offset: it repeats kPatternRepeats times across the view each way, so its shapes move at
// that share of the walls' speed on screen and read as further away.
void BuildScrollingBackdrop(GameObject* backdrop) {
  constexpr float kPatternRepeats = 2.0f;
  GameObject* layer = engine::CreateGameObject("Scrolling backdrop", backdrop->transform());
  auto* sr = layer->AddComponent<engine::SpriteRenderer>();
  sr->sprite = art::Art().BackgroundPattern();
  sr->tiled = true;
  sr->size = {1, 1};  // the whole backdrop object
  sr->material().mainTextureScale = {kPatternRepeats, kPatternRepeats};
  sr->sortingOrder = order::backdropPattern;
  layer->AddComponent<BGScroll>();
}

GameObject* BuildCamera(const LevelData& d) {
  GameObject* cam = engine::CreateGameObject("Main Camera");
  Vector2 start = d.ballStart + d.cameraOffset;
  if (d.cameraX) start.x = *d.cameraX;
  cam->transform()->SetPosition(Vector3(start));
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographicSize = d.cameraSize;
  auto* follow = cam->AddComponent<engine::FollowCamera>();
  follow->offset = d.cameraOffset;
  follow->damping = d.cameraDamping;
  follow->followX = d.cameraFollowX;
  if (d.gameMode == MyFunctions::Mode::jump && d.cameraFollowX && d.cameraLead > 0)
    cam->AddComponent<JumpCameraLead>()->lead = d.cameraLead;

  // The backdrop rides on the camera, stretched over the whole view.
  GameObject* back = engine::CreateGameObject("Background", cam->transform());
  back->transform()->SetLocalScale(
      {2 * camera->halfWidth() * kBackdropOverscan, 2 * d.cameraSize * kBackdropOverscan, 1});
  auto* stretched = back->AddComponent<engine::ViewAnchor>();  // over a screen of any shape
  stretched->stretchAcross = stretched->stretchUp = true;
  auto* sr = back->AddComponent<engine::SpriteRenderer>();
  sr->sprite = Assets::Get().background;
  sr->sortingOrder = order::backdrop;
  if (d.scrollingBackdrop) BuildScrollingBackdrop(back);
  return cam;
}

Ball* BuildBall(const LevelData& d) {
  const Assets& assets = Assets::Get();
  GameObject* go = engine::CreateGameObject("Ball");
  go->transform()->SetPosition(Vector3(d.ballStart));
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->sortingOrder = order::ball;
  if (!assets.ballSprites.empty()) sr->sprite = assets.ballSprites.back();
  auto* trail = go->AddComponent<engine::TrailRenderer>();
  trail->sortingOrder = order::trail;
  trail->startWidth = 2 * kBallRadius * kTrailWidthOfBall;
  auto* body = go->AddComponent<engine::Rigidbody2D>();
  body->SetBodyType(engine::RigidbodyType2D::Dynamic);
  body->SetFreezeRotation(true);  // the face stays upright
  auto* collider = go->AddComponent<engine::CircleCollider2D>();
  collider->SetRadius(kBallRadius);
  collider->SetBounciness(0);

  auto* ball = go->AddComponent<Ball>();
  ball->ballSprites = assets.ballSprites;
  auto* tapMix = go->AddComponent<TapMix>();
  tapMix->use = PlayerSettings::Current().tapMixing;
  tapMix->ball = ball;
  ball->faceTemplates = assets.faceTemplates;
  ball->explosionTemplate = assets.ballExplosion;

  // Every mode's controller, disabled; the Ball keeps the one the level asks for.
  for (const modes::ModeRow& row : modes::Modes()) {
    engine::Component* controller = row.addController ? row.addController(*go, d) : nullptr;
    if (controller) controller->SetEnabled(false);
    ball->modeControllers.push_back({row.gameMode, engine::Ref<engine::Component>(controller)});
  }
  return ball;
}

}  // namespace

float TrayHeight(float cameraSize) { return kTrayHeight * cameraSize / kButtonViewSize; }

void BuildWallOn(GameObject* go, const WallData& w) {
  const Assets& assets = Assets::Get();
  go->transform()->SetLocalScale({w.scale.x, w.scale.y, 1});
  // The walls are drawn to their play size rather than stretched from the prepared art, so
  // the marks keep their shape.
  const auto& sprites = art::Art().Walls(kWallSize.x, kWallSize.y, Assets::colourMarks());
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->sortingOrder = order::wall;
  sr->sprite = sprites.front();
  go->AddComponent<engine::Rigidbody2D>()->SetBodyType(BodyType(w.body));
  auto* box = go->AddComponent<engine::BoxCollider2D>();
  box->SetSize(kWallSize);
  box->SetBounciness(0);

  // Child 0: the frame.
  GameObject* frame = engine::CreateGameObject("Frame", go->transform());
  auto* fsr = frame->AddComponent<engine::SpriteRenderer>();
  fsr->sprite = art::Art().Frame(kWallSize.x, kWallSize.y);
  fsr->sortingOrder = order::frame;
  frame->SetActive(w.hasFrame);

  // Children 1..n: the aim points, in local space before the wall's scale. The default
  // puts the ball's centre a radius above the middle of the top face.
  std::vector<Vector2> aims = w.aimPoints;
  if (aims.empty()) aims.push_back({0, kWallSize.y / 2 + kBallRadius / w.scale.y});
  for (size_t i = 0; i < aims.size(); ++i) {
    GameObject* aim = engine::CreateGameObject("Aim point " + std::to_string(i + 1), go->transform());
    aim->transform()->SetLocalPosition(Vector3(aims[i]));
  }

  auto* wall = go->AddComponent<Wall>();
  wall->wallSprites.assign(sprites.begin(), sprites.end());
  wall->hasFrame = w.hasFrame;
  wall->explosionTemplate = assets.wallExplosion;
  go->AddComponent<WallFrame>();
  if (w.corner) {
    auto* corner = go->AddComponent<CornerWall>();
    corner->isRandomTarget = w.isRandomTarget;
    corner->mainTarget = w.mainTarget;
  }
}

namespace {

void BuildWall(const WallData& w, int index) {
  GameObject* go = engine::CreateGameObject("Wall " + std::to_string(index));
  go->transform()->SetPosition(Vector3(w.position));
  go->transform()->SetRotation(engine::Quaternion::Euler(w.rotation));
  BuildWallOn(go, w);
}

// A plain white square of 1 m, tinted by its renderer.
engine::SpritePtr FlatSprite() {
  static const engine::SpritePtr sprite = [] {
    engine::Image image(2, 2);
    std::fill(image.rgba.begin(), image.rgba.end(), uint8_t{255});
    return engine::MakeSprite("flat", std::move(image), 2.0f);
  }();
  return sprite;
}

void BuildButtonTray(GameObject* cam, const LevelData& d) {
  const float k = d.cameraSize / kButtonViewSize;
  const float width = 2 * cam->GetComponent<engine::Camera>()->halfWidth() * kBackdropOverscan;
  GameObject* tray = engine::CreateGameObject("Button tray", cam->transform());
  // On the screen's bottom edge with the buttons, across its whole width, and on down past
  // the design view's edge: under a phone's home bar too.
  const float height = kTrayHeight * k + d.cameraSize;
  tray->transform()->SetLocalPosition({0, -d.cameraSize + kTrayHeight * k - height / 2, 0});
  tray->transform()->SetLocalScale({width, height, 1});
  auto* anchor = tray->AddComponent<engine::ViewAnchor>();
  anchor->edge = engine::ViewAnchor::Edge::Bottom;
  anchor->stretchAcross = true;
  auto* sr = tray->AddComponent<engine::SpriteRenderer>();
  sr->sprite = FlatSprite();
  sr->color = ui::kPanel;
  sr->color.a = 1;
  sr->sortingOrder = order::tray;
}

// Desktop players press the colour buttons with keys; each button says which under itself.
void BuildKeyLabels(GameObject* cam, const std::vector<engine::Button*>& buttons) {
  auto* camera = cam->GetComponent<engine::Camera>();
  GameObject* canvas = MakeCanvas("Colour keys", kKeyLabelCanvasOrder);
  for (engine::Button* button : buttons) {
    engine::Text* text = MakeText(canvas->transform(), "Key " + button->gameObject()->name, "", {0, 0},
                                  kKeyLabelFontSize, ui::kMuted, engine::Text::Align::Center, kKeyLabelSize);
    text->bold = true;
    auto* label = text->gameObject()->AddComponent<ColourKeyLabel>();
    label->button = button;
    label->camera = camera;
    // The button's radius in canvas units: its world radius over the view's height.
    const float radius = button->circleRadius / (2 * camera->orthographicSize) * engine::Canvas::kHeight;
    label->belowButton = radius + kKeyLabelGap + kKeyLabelSize.y / 2;
    label->LateUpdate();  // in place from the first drawn frame
  }
}

void BuildColorButtons(GameObject* cam, const LevelData& d, Ball* ball, GameObject* tapToStart) {
  const Assets& assets = Assets::Get();
  std::vector<engine::Ref<ColorButton>> all;
  std::vector<engine::Button*> buttons;
  const float k = d.cameraSize / kButtonViewSize;
  for (const ButtonSpec& spec : kButtons) {
    GameObject* go = engine::CreateGameObject("Color button " + std::to_string(spec.code), cam->transform());
    go->transform()->SetLocalPosition({0, -d.cameraSize + kButtonRise * k, 0});
    go->transform()->SetLocalScale({kButtonScale * k, kButtonScale * k, 1});
    go->AddComponent<engine::ViewAnchor>()->edge = engine::ViewAnchor::Edge::Bottom;  // where thumbs are
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sortingOrder = order::button;
    auto* button = go->AddComponent<engine::Button>();
    button->padButtons = {kPadColourButtons[spec.code]};
    button->circleRadius = kButtonScale * k / 2;
    auto* cb = go->AddComponent<ColorButton>();
    cb->Code = spec.code;
    cb->keySeat = spec.code;
    cb->rowX = spec.x * k;
    cb->side = spec.side;
    cb->sideRank = spec.sideRank;
    cb->ApplySettings();  // left-handed, the row is mirrored: red under the right thumb
    cb->buttonSprites = assets.buttonSprites;
    all.emplace_back(cb);
    buttons.push_back(button);
  }
  engine::Ref<Ball> ballRef(ball);
  engine::Ref<TapMix> mix(ball->GetComponent<TapMix>());
  std::vector<engine::Ref<engine::Button>> buttonRefs(buttons.begin(), buttons.end());
  engine::Ref<GameObject> prompt(tapToStart);
  for (size_t i = 0; i < buttons.size(); ++i) {
    engine::Ref<ColorButton> self = all[i];
    engine::Ref<engine::Button> pressed = buttonRefs[i];
    buttons[i]->onPress.push_back([self, mix, pressed, prompt] {
      if (!self) return;
      StartFromColourPress(prompt.get());  // a colour pressed while play waits starts it too
      if (mix && pressed) mix->BeforePress(*self, pressed->pressPointer());
      self->ChangeBallSprite();
    });
    // Let go of everything only when no colour button is still held, so a finger that
    // stays down keeps mixing with the next one; a lone pointer's mix stays open for its
    // next tap.
    buttons[i]->onRelease.push_back([self, ballRef, mix, buttonRefs, i] {
      if (self) self->ReleaseOneButton();
      for (size_t k = 0; k < buttonRefs.size(); ++k)
        if (k != i && buttonRefs[k] && buttonRefs[k]->isHeld()) return;
      if (mix && buttonRefs[i] && mix->KeepAfterRelease(buttonRefs[i]->pressPointer())) return;
      if (ballRef) ballRef->ReleaseAllColorButtons();
    });
  }
  if (engine::Application::isDesktop()) BuildKeyLabels(cam, buttons);
}

void BuildOuterFrame(const LevelData& d) {
  GameObject* go = engine::CreateGameObject("Outer frame");
  auto* edge = go->AddComponent<engine::EdgeCollider2D>();
  edge->SetLoop(true);
  edge->SetPoints({{d.outerMin.x, d.outerMin.y},
                   {d.outerMax.x, d.outerMin.y},
                   {d.outerMax.x, d.outerMax.y},
                   {d.outerMin.x, d.outerMax.y}});
  go->AddComponent<OuterFrame>();
}

void BuildKillZone(const KillZoneData& k, int index, GameObject* cam, int gameMode) {
  GameObject* go = engine::CreateGameObject("Kill zone " + std::to_string(index),
                                            k.followCamera ? cam->transform() : nullptr);
  if (k.followCamera) go->transform()->SetLocalPosition(Vector3(k.position));
  else go->transform()->SetPosition(Vector3(k.position));
  // A weightless dynamic trigger: the physics pairs a kinematic body only with dynamic ones,
  // so a kinematic zone would never meet the endless walls, which are static.
  auto* body = go->AddComponent<engine::Rigidbody2D>();
  body->SetGravityScale(0.0f);
  body->SetFreezeRotation(true);
  auto* box = go->AddComponent<engine::BoxCollider2D>();
  box->SetSize(k.size);
  box->SetIsTrigger(true);
  // The mode's own kill-zone component; a mode without one leaves the zone inactive.
  const modes::ModeRow* row = modes::FindMode(gameMode);
  if (row && row->addKillZone) row->addKillZone(*go);
  else go->SetActive(false);
}

}  // namespace

std::string ColourKeyLabel::LabelFor(const engine::Button& button) {
  return button.keys.empty() ? std::string() : engine::KeyName(button.keys.front());
}

void ColourKeyLabel::LateUpdate() {
  if (!text) text = GetComponent<engine::Text>();
  // Each handle is asked once a frame; nothing below can destroy what they point at.
  engine::Text* label = text.get();
  const engine::Camera* view = camera.get();
  if (!label || !view) return;
  const engine::Button* b = button.get();
  const bool shown = b && b->gameObject()->activeInHierarchy();
  label->SetEnabled(shown);
  if (!shown) return;
  // The name is made again only when the key changes (a binding set on the settings screen).
  const bool hasKey = !b->keys.empty();
  const engine::KeyCode key = hasKey ? b->keys.front() : engine::KeyCode{};
  if (!named_ || hasKey != namedHasKey_ || key != namedKey_) {
    name_ = LabelFor(*b);
    named_ = true;
    namedHasKey_ = hasKey;
    namedKey_ = key;
  }
  if (label->text != name_) label->text = name_;
  // The camera carries the buttons, so this place changes only if a button is moved.
  const Vector2 at = view->WorldToCanvas(Vector2(b->transform()->position()));
  const Vector2 centre{engine::Canvas::kWidth / 2, engine::Canvas::kHeight / 2};
  // Written only when it moves: a write stamps a new version, which the physics sync and
  // every kept world pose below would then have to look at again.
  const engine::Vector3 place{at.x - centre.x, at.y - centre.y - belowButton, 0};
  const engine::Vector3 now = transform()->localPosition();
  if (std::memcmp(&now, &place, sizeof place) != 0) transform()->SetLocalPosition(place);  // bits: -0 is a move
}

namespace {
// What `sprite` is in the look `from`, shown from the look `to`; unchanged when it is not one
// of them.
engine::SpritePtr InOtherLook(const engine::SpritePtr& sprite, const std::vector<engine::SpritePtr>& from,
                              const std::vector<engine::SpritePtr>& to) {
  const auto at = std::find(from.begin(), from.end(), sprite);
  const size_t i = static_cast<size_t>(at - from.begin());
  return at != from.end() && i < to.size() ? to[i] : sprite;
}
void Relook(engine::SpriteRenderer* shown, std::vector<engine::SpritePtr>& sprites, const std::vector<engine::SpritePtr>& to) {
  if (shown) shown->sprite = InOtherLook(shown->sprite, sprites, to);
  sprites = to;
}
}  // namespace

void RunMarks::Start() {
  marks_ = Assets::colourMarks();
  settingsSeen_ = PlayerSettings::changes();
}

void RunMarks::Update() {
  if (settingsSeen_ == PlayerSettings::changes()) return;
  settingsSeen_ = PlayerSettings::changes();
  if (Assets::colourMarks() != marks_) Repaint();
}

void RunMarks::Repaint() {
  marks_ = Assets::colourMarks();
  const Assets& assets = Assets::Get();  // prepared anew in the look of the moment
  const auto& walls = art::Art().Walls(kWallSize.x, kWallSize.y, marks_);
  const std::vector<engine::SpritePtr> wallLook(walls.begin(), walls.end());
  for (Wall* w : engine::FindAll<Wall>()) Relook(w->GetComponent<engine::SpriteRenderer>(), w->wallSprites, wallLook);
  for (Ball* b : engine::FindAll<Ball>()) Relook(b->GetComponent<engine::SpriteRenderer>(), b->ballSprites, assets.ballSprites);
  for (ColorButton* b : engine::FindAll<ColorButton>())
    Relook(b->GetComponent<engine::SpriteRenderer>(), b->buttonSprites, assets.buttonSprites);
  for (MixHint* h : engine::FindAll<MixHint>()) {
    for (auto* image : {h->first.get(), h->second.get()})
      if (image) image->sprite = InOtherLook(image->sprite, h->buttonSprites, assets.buttonSprites);
    if (h->result) h->result->sprite = InOtherLook(h->result->sprite, h->wallSprites, assets.wallSprites);
    h->buttonSprites = assets.buttonSprites;
    h->wallSprites = assets.wallSprites;
  }
}

bool HasPlayScene(int buildIndex) {
  const std::string path = LevelPath(buildIndex);
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

std::string LevelLoadError(int buildIndex) {
  try {
    FindLevelData(buildIndex);
    return "";
  } catch (const LevelDataError& e) {
    return e.what();
  }
}

void BuildPlayScene(engine::Scene& scene, const SceneOptions& options) {
  const int buildIndex = scene.buildIndex();
  const LevelData* found = nullptr;
  try {
    found = FindLevelData(buildIndex);
  } catch (const LevelDataError& e) {
    engine::Debug::LogError(e.what());
  }
  if (!found) {
    if (!LevelPath(buildIndex).empty()) engine::Debug::LogError("No level data for scene " + std::to_string(buildIndex));
    // Nothing to play: back to the screen the level was chosen on rather than an empty
    // scene with no way out.
    engine::SceneManager::LoadScene(SceneIndex::IsEndless(buildIndex) ? SceneIndex::endlessSelect
                                                                       : SceneIndex::normalSelect);
    return;
  }
  BuildPlayScene(scene, *found, options);
}

void BuildPlayScene(engine::Scene& scene, const LevelData& d, const SceneOptions& options) {
  const int buildIndex = scene.buildIndex();
  // A daily run's draws start from its date's seed, whatever the process was seeded with:
  // nothing is drawn between here and the first wall's colour but what every run draws.
  if (buildIndex == DailyRun::scene()) DailyRun::Reseed();
  // Modes that spawn walls make them as this builder does.
  modes::SetWallMaker([](GameObject& wall, Vector2 scale) {
    WallData w;
    w.scale = scale;
    BuildWallOn(&wall, w);
  });
  AddPersistentObjects(options);
  const PlayScreens screens = BuildPlayScreens(scene, options);

  GameObject* levelObject = engine::CreateGameObject("Level");
  auto* level = levelObject->AddComponent<Level>();
  level->speed = d.speed;
  level->speedIncrease = d.speedIncrease;
  level->gameMode = d.gameMode;
  level->isEndless = d.isEndless;
  level->randomTargetFactor = d.randomTargetFactor;
  level->noOfHits = d.noOfHits;
  level->maxNoOfWalls = d.maxNoOfWalls;
  level->wallSelect = d.wallSelect;
  levelObject->AddComponent<RunMarks>();
  auto* run = levelObject->AddComponent<RunOptions>();
  run->autoplay = options.autoplay;
  if (!d.isEndless) run->levelNumber = buildIndex - Game::startNoramlSceneNo;

  GameObject* cam = BuildCamera(d);
  Ball* ball = BuildBall(d);
  // The cannon levels' own scene object: the turning cannon with its art and firing clip.
  if (d.gameMode == MyFunctions::Mode::cannon) BuildCannon(d.cannon);
  for (size_t i = 0; i < d.walls.size(); ++i) BuildWall(d.walls[i], static_cast<int>(i));
  BuildButtonTray(cam, d);
  BuildColorButtons(cam, d, ball, screens.tapToStart);
  if (d.hasOuterFrame) BuildOuterFrame(d);
  // In-box play shows its box and marks the wall the ball is flying to.
  if (d.gameMode == MyFunctions::Mode::inBox) BuildInBoxField(d);
  for (size_t i = 0; i < d.killZones.size(); ++i) BuildKillZone(d.killZones[i], static_cast<int>(i), cam, d.gameMode);
}

}  // namespace content
