// Press and release dispatch on real canvas and world-space buttons: fingers, keys, focus,
// what counts as on top, and what can never be hit.
#include <string>
#include <vector>

#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "support/HeadlessGame.h"

using namespace engine;

namespace {

// Queues pointer, key and focus events, steps the engine so that it handles them, and checks which
// buttons are held and which callbacks ran. The fixture builds canvases and buttons, and Watch
// ties a set of counters to a button's press, release and click lists. Queuing changes nothing by
// itself: a test must call Step before it looks at the result, and events queued before the same
// Step are handled in their order within that frame. The last tests use the same path to drag a
// slider, and then set its value directly to check which fill image follows.
struct Counts {
  int press = 0, release = 0, click = 0;
};

class ButtonTest : public testing_support::HeadlessGame {
 protected:
  // With several canvases, the one with the higher sortingOrder gets the press where their buttons
  // overlap.
  GameObject* MakeCanvas(int sortingOrder = 0) {
    auto* go = CreateGameObject("Canvas");
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
  }
  // The centre is a position on the canvas, not relative to the parent, so a button nested in
  // another takes the same kind of coordinates. The default size reaches 100 units each way: a
  // centre of {300, 200} covers x 200 to 400 and y 100 to 300.
  Button* MakeButton(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size = {200, 200}) {
    auto* go = CreateGameObject(name, parent->transform());
    go->transform()->SetPosition(centre);
    go->AddComponent<UIRect>()->size = size;
    return go->AddComponent<Button>();
  }
  // Counters live in the fixture so the callbacks never outlive what they write to.
  Counts& Watch(Button* b) {
    // Each Counts has its own allocation, so the returned reference and the pointer in the
    // callbacks stay valid when a later Watch makes the vector grow.
    counts_.push_back(std::make_unique<Counts>());
    Counts* c = counts_.back().get();
    b->onPress.push_back([c] { ++c->press; });
    b->onRelease.push_back([c] { ++c->release; });
    b->onClick.push_back([c] { ++c->click; });
    return *c;
  }
  // The id tells fingers apart; a down, its moves and its up must carry the same one.
  static void Pointer(InputEventType type, int id, Vector2 at) { Input::Queue(InputEvent{type, KeyCode::None, id, at}); }
  static void Key(InputEventType type, KeyCode key) { Input::Queue(InputEvent{type, key, 0, {}}); }

  std::vector<std::unique_ptr<Counts>> counts_;
};

TEST_F(ButtonTest, TwoFingersHoldTwoButtonsAndEachReleaseReachesOnlyItsOwnButton) {
  auto* canvas = MakeCanvas();
  Button* red = MakeButton("Red", canvas, {300, 200});
  Button* blue = MakeButton("Blue", canvas, {780, 200});
  Counts& r = Watch(red);
  Counts& b = Watch(blue);

  // Both presses arrive in one frame, and each finger must get a hold of its own.
  Pointer(InputEventType::PointerDown, 1, {300, 200});
  Pointer(InputEventType::PointerDown, 2, {780, 200});
  Step();
  EXPECT_TRUE(red->isHeld());
  EXPECT_TRUE(blue->isHeld());
  EXPECT_EQ(r.press, 1);
  EXPECT_EQ(b.press, 1);

  // Finger 1 slides off over to the blue button and lifts there: only red is released,
  // and not as a click.
  Pointer(InputEventType::PointerMove, 1, {780, 210});
  Step();
  Pointer(InputEventType::PointerUp, 1, {780, 210});
  Step();
  EXPECT_FALSE(red->isHeld());
  EXPECT_TRUE(blue->isHeld());
  EXPECT_EQ(r.release, 1);
  EXPECT_EQ(r.click, 0);
  // Finger 1 lifted inside the blue rect, but blue is held by finger 2, so it hears nothing of it.
  EXPECT_EQ(b.release, 0);

  Pointer(InputEventType::PointerUp, 2, {780, 200});
  Step();
  EXPECT_FALSE(blue->isHeld());
  EXPECT_EQ(b.release, 1);
  EXPECT_EQ(b.click, 1);
}

TEST_F(ButtonTest, KeyReachesItsButtonWhileAFingerHoldsAnother) {
  auto* canvas = MakeCanvas();
  Button* red = MakeButton("Red", canvas, {300, 200});
  Button* yellow = MakeButton("Yellow", canvas, {780, 200});
  yellow->keys = {KeyCode::K};
  Counts& r = Watch(red);
  Counts& y = Watch(yellow);

  // Id 0 is a finger like the others.
  Pointer(InputEventType::PointerDown, 0, {300, 200});
  Step();
  Key(InputEventType::KeyDown, KeyCode::K);
  Key(InputEventType::KeyDown, KeyCode::K);  // auto-repeat is no second press
  Step();
  EXPECT_TRUE(red->isHeld());
  EXPECT_TRUE(yellow->isHeld());
  EXPECT_EQ(y.press, 1);

  Key(InputEventType::KeyUp, KeyCode::K);
  Step();
  EXPECT_FALSE(yellow->isHeld());
  EXPECT_EQ(y.release, 1);
  // A key has no position that could leave the button, so letting it go counts as a click.
  EXPECT_EQ(y.click, 1);
  EXPECT_TRUE(red->isHeld());
  EXPECT_EQ(r.release, 0);
}

TEST_F(ButtonTest, FingerAndKeyOnOneButtonMakeOneHoldThatEndsWithTheLast) {
  auto* canvas = MakeCanvas();
  Button* red = MakeButton("Red", canvas, {300, 200});
  red->keys = {KeyCode::J};
  Counts& r = Watch(red);

  Pointer(InputEventType::PointerDown, 3, {300, 200});
  Key(InputEventType::KeyDown, KeyCode::J);
  Step();
  // J still holds the button, so lifting the finger must not fire a release. A press is reported
  // for the first holder and a release for the last.
  Pointer(InputEventType::PointerUp, 3, {300, 200});
  Step();
  EXPECT_TRUE(red->isHeld());
  EXPECT_EQ(r.press, 1);
  EXPECT_EQ(r.release, 0);
  Key(InputEventType::KeyUp, KeyCode::J);
  Step();
  EXPECT_FALSE(red->isHeld());
  EXPECT_EQ(r.release, 1);
}

TEST_F(ButtonTest, FocusLossReleasesEveryHeldButton) {
  auto* canvas = MakeCanvas();
  Button* a = MakeButton("A", canvas, {300, 200});
  Button* b = MakeButton("B", canvas, {780, 200});
  b->keys = {KeyCode::L};
  Counts& ca = Watch(a);
  Counts& cb = Watch(b);
  Pointer(InputEventType::PointerDown, 1, {300, 200});
  Key(InputEventType::KeyDown, KeyCode::L);
  Step();
  // The event names no finger and no key, because it ends all holds at once.
  Input::Queue(InputEvent{InputEventType::FocusLost, KeyCode::None, 0, {}});
  Step();
  EXPECT_FALSE(a->isHeld());
  EXPECT_FALSE(b->isHeld());
  EXPECT_EQ(ca.release, 1);
  EXPECT_EQ(cb.release, 1);
  // Counts never go below zero, so a sum of 0 means that neither button was clicked.
  EXPECT_EQ(ca.click + cb.click, 0);
  // The late real releases find nothing held.
  Pointer(InputEventType::PointerUp, 1, {300, 200});
  Key(InputEventType::KeyUp, KeyCode::L);
  Step();
  EXPECT_EQ(ca.release, 1);
  EXPECT_EQ(cb.release, 1);
}

TEST_F(ButtonTest, TopmostCanvasButtonTakesThePress) {
  // Earlier canvas with the higher sorting order draws on top of a later, lower one.
  auto* high = MakeCanvas(10);
  auto* low = MakeCanvas(5);
  // Both buttons have the same rect, so only the sorting order of their canvases can decide
  // between them.
  Button* onHigh = MakeButton("OnHigh", high, {540, 960});
  Button* onLow = MakeButton("OnLow", low, {540, 960});
  // Within one canvas: a child over its parent, a later sibling over an earlier one.
  auto* panel = MakeCanvas(0);
  // The parent spans x 50 to 350 and the child x 150 to 250. A press at x 120 is therefore on the
  // parent alone, while one at x 200 is on both and goes to the child.
  Button* parent = MakeButton("Parent", panel, {200, 300}, {300, 300});
  Button* child = MakeButton("Child", parent->gameObject(), {200, 300}, {100, 100});
  Button* first = MakeButton("First", panel, {800, 300});
  Button* second = MakeButton("Second", panel, {800, 300});

  struct Case {
    Vector2 at;
    Button* expected;
  } cases[] = {{{540, 960}, onHigh}, {{200, 300}, child}, {{120, 300}, parent}, {{800, 300}, second}};
  for (Button* b : {onHigh, onLow, parent, child, first, second}) Watch(b);
  for (const Case& c : cases) {
    Pointer(InputEventType::PointerDown, 1, c.at);
    Step();
    for (Button* b : {onHigh, onLow, parent, child, first, second})
      EXPECT_EQ(b->isHeld(), b == c.expected) << b->gameObject()->name << " at " << c.at.x << "," << c.at.y;
    // The finger lifts before the next case, so each case starts with nothing held and can use id
    // 1 again.
    Pointer(InputEventType::PointerUp, 1, c.at);
    Step();
  }
}

TEST_F(ButtonTest, HiddenFadedAndNonBlockingButtonsLetThePressThrough) {
  auto* canvas = MakeCanvas();
  // Created first, so the siblings made after it lie on top of it.
  Button* below = MakeButton("Below", canvas, {540, 960});
  Counts& cb = Watch(below);

  // A hidden button, one under an invisible group, one under a group that lets rays
  // through, and one not interactable: each lies on top, and each lets the press through.
  Button* hidden = MakeButton("Hidden", canvas, {540, 960});
  hidden->gameObject()->SetActive(false);
  auto* faded = CreateGameObject("Faded", canvas->transform());
  // The group sits on the parent and the button has none of its own, so this checks that the
  // group's alpha counts for what is below it.
  faded->AddComponent<CanvasGroup>()->alpha = 0;
  Button* underFaded = MakeButton("UnderFaded", faded, {540, 960});
  auto* passThrough = CreateGameObject("PassThrough", canvas->transform());
  passThrough->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Button* underPass = MakeButton("UnderPass", passThrough, {540, 960});
  Button* disabled = MakeButton("NotInteractable", canvas, {540, 960});
  disabled->interactable = false;
  // Space is bound here and under the faded group, so the test also covers keys: neither button
  // may take one, just as neither takes the finger.
  disabled->keys = {KeyCode::Space};
  underFaded->keys = {KeyCode::Space};

  Pointer(InputEventType::PointerDown, 1, {540, 960});
  Key(InputEventType::KeyDown, KeyCode::Space);
  Step();
  EXPECT_TRUE(below->isHeld());
  EXPECT_EQ(cb.press, 1);
  for (Button* b : {hidden, underFaded, underPass, disabled}) EXPECT_FALSE(b->isHeld()) << b->gameObject()->name;
}

// A shown image takes the pointer that lands on it: a card over a button keeps the press
// from it, a button's own icon presses the button, a slider's fill drags the slider, and an
// image that is no raycast target, or shows nothing, lets the press through.
TEST_F(ButtonTest, ShownImagesTakeThePressesMeantForWhatTheyCover) {
  auto* canvas = MakeCanvas();
  auto image = [](const char* name, GameObject* parent, Vector2 at, Vector2 size) {
    auto* go = CreateGameObject(name, parent->transform());
    go->transform()->SetPosition(at);
    go->AddComponent<UIRect>()->size = size;
    return go->AddComponent<UIImage>();
  };
  Button* covered = MakeButton("Covered", canvas, {200, 300});
  image("Card", canvas, {200, 300}, {400, 400});
  Button* withIcon = MakeButton("WithIcon", canvas, {800, 300});
  image("Icon", withIcon->gameObject(), {800, 300}, {300, 300});  // wider than its button
  Button* underPicture = MakeButton("UnderPicture", canvas, {200, 1000});
  image("Picture", canvas, {200, 1000}, {400, 400})->raycastTarget = false;
  Button* underClear = MakeButton("UnderClear", canvas, {800, 1000});
  image("Clear", canvas, {800, 1000}, {400, 400})->color.a = 0;
  auto* track = image("Track", canvas, {540, 1600}, {400, 60})->gameObject();
  auto* slider = track->AddComponent<Slider>();
  slider->interactable = true;
  image("Fill", track, {540, 1600}, {400, 60});

  struct Case {
    Vector2 at;
    Button* pressed;  // null: none
  } cases[] = {{{200, 300}, nullptr}, {{800 + 140, 300}, withIcon}, {{200, 1000}, underPicture}, {{800, 1000}, underClear}};
  for (const Case& c : cases) {
    Pointer(InputEventType::PointerDown, 1, c.at);
    Step();
    for (Button* b : {covered, withIcon, underPicture, underClear})
      EXPECT_EQ(b->isHeld(), b == c.pressed) << b->gameObject()->name << " at " << c.at.x << "," << c.at.y;
    Pointer(InputEventType::PointerUp, 1, c.at);
    Step();
  }
  Pointer(InputEventType::PointerDown, 1, {540 + 100, 1600});
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 0.75f) << "the fill drags its slider";
}

TEST_F(ButtonTest, WorldButtonsAreHitThroughTheMainCameraAndCanvasButtonsComeFirst) {
  auto* cam = CreateGameObject("Main Camera");
  cam->transform()->SetPosition({0, 10, -10});
  cam->AddComponent<Camera>()->orthographicSize = 5;

  Image pixels(100, 100);
  for (auto& v : pixels.rgba) v = 255;
  auto square = MakeSprite("square", pixels, 100);  // 1 m wide

  auto* boxGo = CreateGameObject("Box");
  // Centred here at 2 m square, the box covers x 0 to 2 and y 11 to 13, so {1.9, 12.9} hits and
  // {2.1, 12} misses.
  boxGo->transform()->SetPosition({1, 12});
  boxGo->transform()->SetLocalScale({2, 2, 1});  // 2 m square
  boxGo->AddComponent<SpriteRenderer>()->sprite = square;
  Button* box = boxGo->AddComponent<Button>();
  auto* roundGo = CreateGameObject("Round");
  roundGo->transform()->SetPosition({-1.5f, 8});
  roundGo->AddComponent<SpriteRenderer>()->sprite = square;
  Button* round = roundGo->AddComponent<Button>();
  // The circle replaces the sprite's square as the hit area. {-1.5, 8.55} lies above the sprite's
  // edge at 8.5 but 0.55 from the centre, so it hits. {-1.0, 8.5} is the sprite's corner, about
  // 0.71 from the centre, so it misses.
  round->circleRadius = 0.6f;
  Watch(box);
  Watch(round);

  Camera* main = Camera::main();
  // An ASSERT rather than an EXPECT, because the lines below dereference main and must not run
  // without it.
  ASSERT_EQ(main, cam->GetComponent<Camera>());
  struct Case {
    Vector2 world;
    Button* expected;
  } cases[] = {{{1.9f, 12.9f}, box}, {{2.1f, 12}, nullptr}, {{-1.5f, 8.55f}, round}, {{-1.0f, 8.5f}, nullptr}};
  for (const Case& c : cases) {
    // Pointer events carry canvas positions, so the world point is first mapped through the same
    // camera.
    Pointer(InputEventType::PointerDown, 1, main->WorldToCanvas(c.world));
    Step();
    // Where nothing is expected, the null pointer equals neither button, so both checks demand
    // that it is not held.
    EXPECT_EQ(box->isHeld(), c.expected == box) << c.world.x << "," << c.world.y;
    EXPECT_EQ(round->isHeld(), c.expected == round) << c.world.x << "," << c.world.y;
    Pointer(InputEventType::PointerUp, 1, main->WorldToCanvas(c.world));
    Step();
  }

  // A canvas button over the same spot takes the press instead.
  auto* canvas = MakeCanvas();
  Button* overlay = MakeButton("Overlay", canvas, main->WorldToCanvas({1, 12}));
  Pointer(InputEventType::PointerDown, 1, main->WorldToCanvas({1, 12}));
  Step();
  EXPECT_TRUE(overlay->isHeld());
  EXPECT_FALSE(box->isHeld());
}

TEST_F(ButtonTest, ButtonDestroyedWhileHeldIsDroppedQuietly) {
  auto* canvas = MakeCanvas();
  Button* a = MakeButton("A", canvas, {300, 200});
  Watch(a);
  Pointer(InputEventType::PointerDown, 1, {300, 200});
  Step();
  // Finger 1 is still down here, so the input side has a hold on an object that is going away.
  Destroy(a->gameObject());
  Step();
  Pointer(InputEventType::PointerUp, 1, {300, 200});
  Step();  // must not touch the destroyed button
  // Same place and same finger id as before: a leftover hold from the destroyed button would spoil
  // this press.
  Button* b = MakeButton("B", canvas, {300, 200});
  Counts& cb = Watch(b);
  Pointer(InputEventType::PointerDown, 1, {300, 200});
  // Down and up in a single frame must both be handled and still make a full click.
  Pointer(InputEventType::PointerUp, 1, {300, 200});
  Step();
  EXPECT_EQ(cb.click, 1);
}

TEST_F(ButtonTest, SliderClampsFollowsWithItsFillAndDrags) {
  auto* canvas = MakeCanvas();
  auto* go = CreateGameObject("Slider", canvas->transform());
  go->transform()->SetPosition({540, 500});
  // Centred on x 540, the 600 units run from 240 to 840; the drag positions below are worked out
  // from that left edge.
  go->AddComponent<UIRect>()->size = {600, 80};
  auto* fill = CreateGameObject("Fill", go->transform());
  auto* fillImage = fill->AddComponent<UIImage>();
  auto* slider = go->AddComponent<Slider>();
  slider->fillRect = fill;
  std::vector<float> changes;
  slider->onValueChanged.push_back([&](float v) { changes.push_back(v); });

  slider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(fillImage->fillAmount, 0.25f);
  // The range is still 0 to 1 here, so 7 is cut to 1.
  slider->SetValue(7);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  slider->SetValue(1);  // unchanged: no callback
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f}));

  // Whole-number selector 1..4 dragged by a finger.
  slider->minValue = 1;
  slider->maxValue = 4;
  slider->wholeNumbers = true;
  slider->interactable = true;
  slider->SetValue(1);
  // Drops what was recorded so far, so that the final check sees only changes made by dragging.
  changes.clear();
  Pointer(InputEventType::PointerDown, 1, {240 + 600 * 0.70f, 500});  // 70% across: 3.1 -> 3
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 3);
  // The drag belongs to the finger, not to the rect. An x beyond 840 is cut to the right end,
  // which gives the maximum of 4, and the different y plays no part.
  Pointer(InputEventType::PointerMove, 1, {2000, 900});  // dragged far right, off the rect
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 4);
  // The fill shows the share of the range, not the value: (4 - 1) / (4 - 1) = 1.
  EXPECT_FLOAT_EQ(fillImage->fillAmount, 1.0f);
  Pointer(InputEventType::PointerUp, 1, {2000, 900});
  Step();
  // The left edge would set the value to 1 if the finger still had the slider.
  Pointer(InputEventType::PointerMove, 1, {240, 500});  // no longer dragging
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 4);
  // One callback for each new whole number; the lift and the later move add none.
  EXPECT_EQ(changes, (std::vector<float>{3, 4}));
}

// The slider keeps the fill's image between values; whatever happens to the fill, the
// value lands on the image the fill object has now.
TEST_F(ButtonTest, SliderFillFollowsANewFillAndANewImage) {
  auto* canvas = MakeCanvas();
  auto* go = CreateGameObject("Slider", canvas->transform());
  // No rect is needed, since this test sets the value from code and never drags.
  auto* slider = go->AddComponent<Slider>();
  auto* first = CreateGameObject("First fill", go->transform());
  auto* firstImage = first->AddComponent<UIImage>();
  slider->fillRect = first;
  slider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(firstImage->fillAmount, 0.25f);

  auto* second = CreateGameObject("Second fill", go->transform());
  auto* secondImage = second->AddComponent<UIImage>();
  // Only the fill object is swapped here; the next SetValue has to find the new image by itself.
  slider->fillRect = second;
  slider->SetValue(0.5f);
  EXPECT_FLOAT_EQ(secondImage->fillAmount, 0.5f);
  // The old fill keeps its last amount, since it no longer belongs to the slider.
  EXPECT_FLOAT_EQ(firstImage->fillAmount, 0.25f);

  // Its image destroyed, the fill's next one takes the value; with none left, nothing does.
  auto* spare = second->AddComponent<UIImage>();
  Destroy(secondImage);
  // The frame lets the destruction take effect before the slider looks for an image again.
  Step();
  slider->SetValue(0.75f);
  EXPECT_FLOAT_EQ(spare->fillAmount, 0.75f);
  Destroy(spare);
  Step();
  // The fill object is still there but has no image left; the value must change all the same.
  slider->SetValue(1.0f);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);

  // Back to the first fill, whose image was never destroyed.
  slider->fillRect = first;
  // This differs from the 1.0 set before, so it is a real change and not a repeated value.
  slider->SetValue(0.5f);
  EXPECT_FLOAT_EQ(firstImage->fillAmount, 0.5f);
}

}  // namespace
