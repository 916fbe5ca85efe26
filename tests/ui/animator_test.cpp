// Animators on real objects: events fire once at their time, bool and trigger transitions,
// tweened child properties, and unscaled time at a time scale of 0.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "support/HeadlessGame.h"

using namespace engine;

namespace {

using Prop = AnimTrack::Property;

// Builds small animators in code, steps them at a fixed frame time and compares what they did with
// a log or with the objects they drive. Note makes a callback that appends a word to the shared
// log, and Count tells how often that word is there, so tests can check both the number and the
// order of events. Layers are assigned before the first Step, because that frame enters the first
// state at time 0 and fires what sits there. Reaching n/60 s of a clip entered this way therefore
// takes n + 1 frames.
class AnimatorTest : public testing_support::HeadlessGame {
 protected:
  std::vector<std::string> log;
  auto Note(std::string what) {
    // The word is copied into the callback, but the log is reached through this, so the callback
    // may only run while the fixture lives.
    return [this, what] { log.push_back(what); };
  }
  int Count(const std::string& what) const { return static_cast<int>(std::count(log.begin(), log.end(), what)); }
};

TEST_F(AnimatorTest, EventsFireExactlyOnceAtStartMiddleAndEnd) {
  auto* go = CreateGameObject("Panel");
  auto* anim = go->AddComponent<Animator>();
  // Fields go by position: name, length in seconds, looping, tracks, events, transitions.
  AnimState pop{"Pop", 1.0f, false, {}, {{0.0f, Note("start")}, {0.5f, Note("middle")}, {1.0f, Note("end")}}, {}};
  anim->layers = {AnimLayer{"Base", {pop}}};

  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  Step(29);  // 29/60 s in
  EXPECT_EQ(Count("middle"), 0);
  Step();  // exactly 0.5 s
  EXPECT_EQ(Count("middle"), 1);
  Step(30);  // exactly 1 s: the end of the clip
  EXPECT_EQ(Count("end"), 1);
  // Long past the end of a clip that does not loop, nothing may fire again; comparing the whole
  // log checks the order too.
  Step(200);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "middle", "end"}));
}

TEST_F(AnimatorTest, LoopingStateFiresItsEventsAgainEveryLoop) {
  auto* anim = CreateGameObject("Pulse")->AddComponent<Animator>();
  AnimState pulse{"Pulse", 0.5f, true, {}, {{0.0f, Note("top")}, {0.25f, Note("half")}}, {}};
  anim->layers = {AnimLayer{"Base", {pulse}}};
  Step(120);  // two seconds, four loops
  EXPECT_EQ(Count("half"), 4);
  EXPECT_EQ(Count("top"), 4);  // entry, then at 0.5, 1.0 and 1.5 s
  // The clock stands at 119/60 s, about 1.983 s, so 0.3 s more takes it to about 2.283 s, past the
  // "half" event at 2.25 s.
  Step(1, 0.3f);               // a long frame still fires every event it passed
  EXPECT_EQ(Count("half"), 5);
}

// The canvas animator's shape: "headerIn" slides the header child in and out.
AnimLayer HeaderLayer(std::function<void()> outFinished) {
  // A single key acts as a constant, so entering Hidden puts y at 2100 at once.
  AnimTrack hidden{"Header", Prop::PositionY, {{0, 2100}}};
  AnimTrack slideIn{"Header", Prop::PositionY, {{0, 2100}, {0.5f, 1800}}};
  AnimTrack slideOut{"Header", Prop::PositionY, {{0, 1800}, {0.5f, 2100}}};
  // A transition names its target, a parameter and the value that lets it be taken. Hidden has
  // length 0 and simply rests until headerIn is true.
  AnimState idle{"Hidden", 0, false, {hidden}, {}, {{"HeaderIn", "headerIn", true}}};
  AnimState in{"HeaderIn", 0.5f, false, {slideIn}, {}, {{"HeaderOut", "headerIn", false}}};
  AnimState out{"HeaderOut", 0.5f, false, {slideOut}, {{0.5f, std::move(outFinished)}}, {{"HeaderIn", "headerIn", true}}};
  return AnimLayer{"Base", {idle, in, out}};
}

TEST_F(AnimatorTest, BoolTransitionsTweenTheHeaderChildInAndOut) {
  auto* canvas = CreateGameObject("InGameCanvas");
  auto* header = CreateGameObject("Header", canvas->transform());
  header->transform()->SetLocalPosition({540, 0});
  auto* anim = canvas->AddComponent<Animator>();
  int finished = 0;
  anim->layers = {HeaderLayer([&] { ++finished; })};

  Step();
  EXPECT_EQ(anim->CurrentState(), "Hidden");
  EXPECT_FLOAT_EQ(header->transform()->localPosition().y, 2100);  // applied on entry
  EXPECT_FLOAT_EQ(header->transform()->localPosition().x, 540);   // other axes untouched

  anim->SetBool("headerIn", true);
  // The transition is taken in this frame and the new state starts at 0 s, so y still has the
  // first key's value.
  Step();
  EXPECT_EQ(anim->CurrentState(), "HeaderIn");
  EXPECT_FLOAT_EQ(header->transform()->localPosition().y, 2100);
  Step(15);
  // Halfway through the 0.5 s clip; only the bounds are checked, so the shape of the curve between
  // the keys is left open.
  float mid = header->transform()->localPosition().y;
  EXPECT_GT(mid, 1800);
  EXPECT_LT(mid, 2100);
  Step(15);
  EXPECT_FLOAT_EQ(header->transform()->localPosition().y, 1800);
  Step(60);  // held after the last key
  EXPECT_FLOAT_EQ(header->transform()->localPosition().y, 1800);

  anim->SetBool("headerIn", false);
  // One frame to enter HeaderOut plus 30 frames for its 0.5 s, which also reaches the event at the
  // clip's end.
  Step(31);
  EXPECT_EQ(anim->CurrentState(), "HeaderOut");
  EXPECT_FLOAT_EQ(header->transform()->localPosition().y, 2100);
  EXPECT_EQ(finished, 1);
  Step(60);
  EXPECT_EQ(finished, 1);
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsAtTimeScaleZeroAndScaledOneWaits) {
  auto* unscaledGo = CreateGameObject("Unscaled");
  auto* scaledGo = CreateGameObject("Scaled");
  // The empty path means the animator's own object.
  AnimState grow{"Grow", 1.0f, false, {{"", Prop::Scale, {{0, 0}, {1, 2}}}}, {}, {}};
  auto* unscaled = unscaledGo->AddComponent<Animator>();
  unscaled->layers = {AnimLayer{"Base", {grow}}};
  auto* scaled = scaledGo->AddComponent<Animator>();
  scaled->layers = {AnimLayer{"Base", {grow}}};
  scaled->useUnscaledTime = false;
  Time::timeScale = 0;
  Step(61);
  EXPECT_FLOAT_EQ(unscaledGo->transform()->localScale().x, 2);
  // Entering the state still applies the key at 0 s; only the clock stands still.
  EXPECT_FLOAT_EQ(scaledGo->transform()->localScale().x, 0);
  EXPECT_FLOAT_EQ(scaled->StateTime(), 0);

  // Playback speed scales the clock.
  unscaled->speed = 0.5f;
  unscaled->Play("Grow");
  // After Play the first frame already advances the clock: 30 frames of 1/60 s at half speed give
  // 0.25 s, with no extra entry frame.
  Step(30);
  EXPECT_NEAR(unscaled->StateTime(), 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, TriggerIsTakenByOneTransitionAndStaysSetUntilThen) {
  auto* panel = CreateGameObject("Store");
  auto* buy = CreateGameObject("BuyPanel", panel->transform());
  auto* group = buy->AddComponent<CanvasGroup>();
  auto* label = CreateGameObject("Label", buy->transform());
  auto* text = label->AddComponent<Text>();
  auto* anim = panel->AddComponent<Animator>();
  // Active is keyed as a number: 0 switches the child off, 1 switches it on.
  AnimState closed{"Closed", 0, false,
                   {{"BuyPanel", Prop::Alpha, {{0, 0}}}, {"BuyPanel", Prop::Active, {{0, 0}}}},
                   {},
                   {{"Open", "buyIn", true}}};
  AnimState open{"Open", 0.2f, false,
                 {{"BuyPanel", Prop::Active, {{0, 1}}}, {"BuyPanel", Prop::Alpha, {{0, 0}, {0.2f, 1}}},
                  {"BuyPanel/Label", Prop::Alpha, {{0, 0.5f}}}},
                 {},
                 {{"Closed", "buyOut", true}}};
  anim->layers = {AnimLayer{"Base", {closed, open}}};
  Step();
  EXPECT_FALSE(buy->activeSelf());
  anim->SetTrigger("buyOut");  // no transition from Closed takes it: it waits
  anim->SetTrigger("buyIn");
  // Only one transition is taken per frame, so buyOut stays set although Open could use it.
  Step();
  EXPECT_EQ(anim->CurrentState(), "Open");
  EXPECT_TRUE(buy->activeSelf());
  EXPECT_FALSE(anim->IsTriggerSet("buyIn"));
  EXPECT_TRUE(anim->IsTriggerSet("buyOut"));
  EXPECT_FLOAT_EQ(text->color.a, 0.5f);  // nested path, no group: the label's colour
  Step();  // the waiting trigger is taken now
  // Open was left well before its 0.2 s were over: a transition with a parameter does not wait for
  // the clip's end.
  EXPECT_EQ(anim->CurrentState(), "Closed");
  EXPECT_FALSE(buy->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha, 0);
  // Both triggers are used up by now, so the panel must not flip back to Open.
  Step(10);
  EXPECT_EQ(anim->CurrentState(), "Closed");
}

TEST_F(AnimatorTest, ExitTimeTransitionFollowsTheClipEnd) {
  auto* anim = CreateGameObject("Intro")->AddComponent<Animator>();
  // An empty parameter name makes the transition wait for the end of the clip.
  AnimState intro{"Intro", 0.5f, false, {}, {}, {{"Idle", "", true}}};
  AnimState idle{"Idle", 0, false, {}, {{0, Note("idle")}}, {}};
  anim->layers = {AnimLayer{"Base", {intro, idle}}};
  Step(31);  // entry frame plus 30 frames reaches the end
  // The clock has reached 0.5 s, but the transition is taken only on the frame after that.
  EXPECT_EQ(anim->CurrentState(), "Intro");
  Step();
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_EQ(Count("idle"), 1);
}

// The objects a track points at are found once and again after any change to the
// hierarchy: a target destroyed and made anew, moved away or in, or moved behind a
// namesake among its siblings.
TEST_F(AnimatorTest, TracksFindTheirTargetsAgainAfterTheHierarchyChanges) {
  auto* canvas = CreateGameObject("Canvas");
  auto* panel = CreateGameObject("Panel", canvas->transform());
  auto* first = CreateGameObject("Dot", panel->transform());
  auto* anim = canvas->AddComponent<Animator>();
  AnimState hold{"Hold", 1.0f, true, {AnimTrack{"Panel/Dot", Prop::PositionX, {{0, 7}}}}, {}, {}};
  anim->layers = {AnimLayer{"Base", {hold}}};
  auto x = [](GameObject* o) { return o->transform()->localPosition().x; };

  Step();
  EXPECT_EQ(x(first), 7);

  Destroy(first);
  auto* second = CreateGameObject("Dot", panel->transform());
  Step(2);  // the first goes at the end of its frame
  EXPECT_EQ(x(second), 7);

  second->transform()->SetParent(nullptr);
  second->transform()->SetLocalPosition({1, 0});
  auto* third = CreateGameObject("Dot");
  third->transform()->SetParent(panel->transform());
  Step();
  EXPECT_EQ(x(second), 1);
  EXPECT_EQ(x(third), 7);

  second->transform()->SetParent(panel->transform());
  second->transform()->SetSiblingIndex(0);
  third->transform()->SetLocalPosition({2, 0});
  Step();
  EXPECT_EQ(x(second), 7);
  EXPECT_EQ(x(third), 2);
}

}  // namespace
