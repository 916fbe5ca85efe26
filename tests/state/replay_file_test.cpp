// The replay file: a run written and read back is the same run, and a file that is not a
// whole replay of this build is refused with one line saying why.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "state/Replay.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::KeyCode;

// A run that uses every part of the format: negative and large numbers, frames in ticks and
// one in raw seconds, quiet stretches, every kind of event and a change of the screen.
Replay SampleRun() {
  Replay r;
  r.build = ReplayBuildIdentity();
  r.scene = 92;
  r.seed = 0xFFFFFFFFFFFFFFF1ull;
  r.draws = 123456789;
  r.frameCount = 4000000000ull;
  r.time = 123.25f;
  r.unscaledTime = 456.5f;
  r.timeScale = 0;
  r.accumulator = 0.0123456789;
  r.held.keys = {KeyCode::K};
  r.held.pointers = {engine::Input::Pointer{3, {540.5f, 100.25f}, true, false, false}};
  r.colorMode = 4;
  r.gameMode = 3;
  r.currentLevel = 84;
  r.coins = -7;
  r.face = 26;
  r.records = {0, 5000000000ll, 7, 0, 12};
  r.stars = 2;
  r.firstTimeEndless = false;
  r.tipsShown = {false, true, false, true, false};
  r.colourKeys = {KeyCode::A, KeyCode::S, KeyCode::D};
  r.leftHanded = true;
  r.tapMixing = 2;
  r.reducedMotion = true;
  r.autoplay = true;
  r.ads = "ready";
  r.visible = {-120, 0, 1200, 1920};
  r.safe = {-100, 40, 1180, 1900};
  r.outcome = "lost score 1234";
  r.score = 1234;
  const float frame = 256 * Replay::kTick;
  for (int i = 0; i < 300; ++i) {
    Replay::Frame f;
    f.dt = i == 100 ? 0.0123f : i > 200 ? 270 * Replay::kTick : frame;
    if (i == 10) f.events = {InputEvent{InputEventType::KeyDown, KeyCode::J}, InputEvent{InputEventType::KeyDown, KeyCode::L}};
    if (i == 20) f.events = {InputEvent{InputEventType::KeyUp, KeyCode::J}};
    if (i == 30) f.events = {InputEvent{InputEventType::PointerDown, KeyCode::None, -1, {0.125f, 1919.5f}}};
    if (i == 31) f.events = {InputEvent{InputEventType::PointerMove, KeyCode::None, 101, {-3, 2}}};
    if (i == 32) f.events = {InputEvent{InputEventType::PointerUp, KeyCode::None, 101, {-3, 2}}};
    if (i == 40) f.events = {InputEvent{InputEventType::FocusLost}, InputEvent{InputEventType::FocusGained}};
    if (i == 50) {
      f.screenChanged = true;
      f.visible = {0, -200, 1080, 2120};
      f.safe = {0, -150, 1080, 2100};
    }
    r.frames.push_back(f);
  }
  return r;
}

TEST(ReplayFileTest, ARunReadBackIsTheSameRun) {
  const Replay run = SampleRun();
  const std::string bytes = EncodeReplay(run);
  Replay back;
  std::string why;
  ASSERT_EQ(DecodeReplay(bytes, &back, &why), ReplayRead::ok) << why;
  EXPECT_EQ(EncodeReplay(back), bytes);  // nothing lost that the writer wrote
  EXPECT_EQ(back.seed, run.seed);
  EXPECT_EQ(back.coins, -7);
  EXPECT_EQ(back.records, run.records);
  EXPECT_EQ(back.tipsShown, run.tipsShown);
  EXPECT_EQ(back.accumulator, run.accumulator);
  EXPECT_EQ(back.colourKeys, run.colourKeys);
  ASSERT_EQ(back.frames.size(), 300u);
  EXPECT_EQ(back.frames[100].dt, 0.0123f);
  EXPECT_EQ(back.frames[101].dt, 1.0f / 60.0f);
  EXPECT_EQ(back.frames[250].dt, 270 * Replay::kTick);
  ASSERT_EQ(back.frames[30].events.size(), 1u);
  EXPECT_EQ(back.frames[30].events[0].pointerId, -1);
  EXPECT_EQ(back.frames[30].events[0].position.y, 1919.5f);
  EXPECT_EQ(back.frames[10].events[1].key, KeyCode::L);
  EXPECT_TRUE(back.frames[50].screenChanged);
  EXPECT_EQ(back.frames[50].visible.top, 2120);
  EXPECT_EQ(back.held.pointers.at(0).position.x, 540.5f);
}

TEST(ReplayFileTest, FramesWithoutInputCostAlmostNothing) {
  // Ten minutes of 1/60 s frames with a press and a release every second.
  Replay r;
  r.build = ReplayBuildIdentity();
  for (int i = 0; i < 36000; ++i) {
    Replay::Frame f;
    f.dt = 1.0f / 60.0f;
    if (i % 60 == 0) f.events = {InputEvent{InputEventType::KeyDown, KeyCode::J}};
    if (i % 60 == 20) f.events = {InputEvent{InputEventType::KeyUp, KeyCode::J}};
    r.frames.push_back(f);
  }
  // About five bytes a press or release (quiet count, time, event count, key) and nothing
  // for the frames between: a quarter of a byte a frame at most.
  EXPECT_LT(EncodeReplay(r).size(), 36000u / 4);
}

// Rewrites the head's version.
std::string WithVersion(std::string bytes, int version) {
  bytes[8] = static_cast<char>(version & 0xFF);
  bytes[9] = static_cast<char>(version >> 8);
  return bytes;
}

TEST(ReplayFileTest, FilesThatAreNotAWholeReplayOfThisBuildAreRefusedSayingWhich) {
  const std::string good = EncodeReplay(SampleRun());
  Replay other = SampleRun();
  other.build = "0.1-0123456789abcdef";
  struct Case {
    const char* name;
    std::string bytes;
    ReplayRead expected;
    const char* says;
  };
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x20;
  const Case cases[] = {
      {"damaged", flipped, ReplayRead::damaged, "damaged: its checksum does not match"},
      {"truncated", good.substr(0, good.size() - 9), ReplayRead::truncated, "truncated: "},
      {"cut in its head", good.substr(0, 12), ReplayRead::truncated, "truncated: 12 bytes"},
      {"foreign", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, 'x'), ReplayRead::foreign, "not a replay file"},
      {"empty", "", ReplayRead::foreign, "not a replay file"},
      {"future version", WithVersion(good, Replay::kVersion + 1), ReplayRead::futureVersion, "version 2 is newer"},
      {"old version", WithVersion(good, 0), ReplayRead::oldVersion, "version 0 is older"},
      {"another build", EncodeReplay(other), ReplayRead::otherBuild, "recorded by another build (0.1-0123456789abcdef"},
      {"longer than it says", good + "z", ReplayRead::damaged, "damaged: 1 bytes past its end"},
  };
  for (const Case& c : cases) {
    Replay out;
    out.scene = -5;
    std::string why;
    EXPECT_EQ(DecodeReplay(c.bytes, &out, &why), c.expected) << c.name << ": " << why;
    EXPECT_EQ(why.rfind(c.says, 0), 0u) << c.name << ": " << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << c.name;
    EXPECT_EQ(out.scene, -5) << c.name << ": a refused file fills nothing";
  }
}

// Contents that pass the checksum but do not hold together (a writer's fault, or a forger's
// file): every cut of the payload, rewritten with a good checksum, is refused, never read.
TEST(ReplayFileTest, ContentsThatDoNotReadAsARunAreRefusedWhateverTheChecksum) {
  const std::string good = EncodeReplay(SampleRun());
  const std::string payload = good.substr(18);
  for (size_t cut = 1; cut < payload.size(); cut += 7) {
    std::string bytes = good.substr(0, 18 + cut);
    // Make the head claim exactly this payload, with its true checksum.
    const uint32_t len = static_cast<uint32_t>(cut);
    for (int i = 0; i < 4; ++i) bytes[10 + i] = static_cast<char>((len >> (8 * i)) & 0xFF);
    const uint32_t crc = ReplayChecksum(std::string_view(bytes).substr(18));
    for (int i = 0; i < 4; ++i) bytes[14 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    Replay out;
    std::string why;
    EXPECT_NE(DecodeReplay(bytes, &out, &why), ReplayRead::ok) << "cut at " << cut;
  }
}

}  // namespace
