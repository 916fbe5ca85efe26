/*
 * Turns a recorded run into bytes and back, and moves those bytes to and from disk. EncodeReplay
 * writes the starting state and then the frames through Writer, behind a head of magic, version,
 * length and checksum; DecodeReplay checks that head and reads the payload through Reader. Nothing
 * in the payload names its fields, so both functions must keep the same order and change together.
 * Both also carry a running frame time that starts at 256 ticks, which lets idle frames shrink to
 * a count.
 */
#include "state/Replay.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "state/AtomicFile.h"

extern const char* const kHueboundBuildIdentity;  // generated from the sources at build time

namespace {

constexpr char kMagic[8] = {'H', 'U', 'E', 'R', 'U', 'N', '\r', '\n'};
// magic, u16 version, u32 payload length, u32 CRC-32 of the payload
constexpr size_t kHeadBytes = 8 + 2 + 4 + 4;

constexpr float kTick = Replay::kTick;
// 15360 / 60 = 256, a power of two, so the product loses no bits. The frame coding starts from
// this value.
static_assert(256 * kTick == 1.0f / 60.0f, "a headless frame is a whole number of ticks");

// Bits of an event's first word below its pointer id or key.
enum EventTag : unsigned { keyDown, keyUp, pointerDown, pointerMove, pointerUp, focusLost, focusGained, screen };
// The eight tags 0 to 7 fill these three bits; a ninth would spill into the key or pointer id
// above them.
constexpr unsigned kTagBits = 3;

// Works a byte at a time from a table that is built once, on the first call.
uint32_t Crc32(std::string_view data) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Copies the bit pattern rather than converting the number, so a float comes back exactly as it
// was.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float FromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
// Folds the sign into the lowest bit so that small negative numbers stay short in U: 0, -1, 1, -2
// become 0, 1, 2, 3.
uint64_t Zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t Unzigzag(uint64_t u) { return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1); }

struct Writer {
  std::string out;
  void U(uint64_t v) {
    // Seven bits a byte, lowest first, with the top bit set while more follow. 300 becomes AC 02:
    // its low seven bits are 2C, marked with 80, and 2 is left over.
    while (v >= 0x80) {
      out += static_cast<char>((v & 0x7F) | 0x80);
      v >>= 7;
    }
    out += static_cast<char>(v);
  }
  void S(int64_t v) { U(Zigzag(v)); }
  void Fixed32(uint32_t v) {
    // Shifts fix the order as lowest byte first, whatever the machine's own order is.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void F(float f) { Fixed32(Bits(f)); }
  void Str(const std::string& s) {
    U(s.size());
    out += s;
  }
  void Area(const engine::CanvasArea& a) {
    F(a.left);
    F(a.bottom);
    F(a.right);
    F(a.top);
  }
};

// Reads the payload; any step past its end or out of range marks it bad, and the caller
// checks once at the end.
struct Reader {
  std::string_view in;
  size_t at = 0;
  bool bad = false;
  uint64_t U() {
    uint64_t v = 0;
    // At most ten bytes are read, at shifts 0 to 63. Input that ends early, or a tenth byte that
    // still asks for more, falls through to `bad`.
    for (int shift = 0; shift < 64; shift += 7) {
      if (at >= in.size()) break;
      const auto b = static_cast<unsigned char>(in[at++]);
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    bad = true;
    return 0;
  }
  int64_t S() { return Unzigzag(U()); }
  int Int(long long lo, long long hi) {
    const int64_t v = S();
    if (v < lo || v > hi) bad = true;
    // Once anything has gone wrong this gives 0, even for a number in range, so an out-of-range
    // value never reaches a caller's cast.
    return bad ? 0 : static_cast<int>(v);
  }
  bool Bool() { return Int(0, 1) != 0; }
  uint32_t Fixed32() {
    if (in.size() - at < 4 || at > in.size()) {
      bad = true;
      return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at++])) << (8 * i);
    return v;
  }
  float F() {
    const float f = FromBits(Fixed32());
    if (f != f) bad = true;  // no NaN is ever recorded
    return f;
  }
  std::string Str(size_t most) {
    const uint64_t n = U();
    // The length is held against the bytes left before the text is copied, so a damaged length
    // cannot ask for more than is there.
    if (n > most || n > in.size() - at) {
      bad = true;
      return {};
    }
    std::string s(in.substr(at, n));
    at += n;
    return s;
  }
  engine::CanvasArea Area() {
    engine::CanvasArea a;
    a.left = F();
    a.bottom = F();
    a.right = F();
    a.top = F();
    return a;
  }
};

constexpr size_t kMostText = 256;
// More events than this on one frame is no input a person or a pad makes.
constexpr uint64_t kMostEventsPerFrame = 4096;
// Four hours at 120 frames a second: a count past it is damage, not a run to make room for.
constexpr uint64_t kMostFrames = 4ull * 3600 * 120;

void WriteEvent(Writer& w, const engine::InputEvent& e) {
  using T = engine::InputEventType;
  switch (e.type) {
    case T::KeyDown:
    case T::KeyUp:
      // The key sits above the tag: key code 5 released is 5 * 8 + 1 = 41, a single byte.
      w.U(static_cast<uint64_t>(e.key) << kTagBits | (e.type == T::KeyDown ? keyDown : keyUp));
      return;
    case T::PointerDown:
    case T::PointerMove:
    case T::PointerUp: {
      const unsigned tag = e.type == T::PointerDown ? pointerDown : e.type == T::PointerMove ? pointerMove : pointerUp;
      // Zigzag comes first because an id may be negative: id -1 pressed becomes 1, then 1 * 8 + 2
      // = 10.
      w.U(Zigzag(e.pointerId) << kTagBits | tag);
      w.F(e.position.x);
      w.F(e.position.y);
      return;
    }
    case T::FocusLost: w.U(focusLost); return;
    case T::FocusGained: w.U(focusGained); return;
  }
}

}  // namespace

uint32_t ReplayChecksum(std::string_view payload) { return Crc32(payload); }

// Two runs equal in outcome, score and length give false both ways, so neither replaces the other.
bool Replay::BetterThan(const Replay& other) const {
  if (won() != other.won()) return won();
  if (score != other.score) return score > other.score;
  return frames.size() < other.frames.size();
}

const std::string& ReplayBuildIdentity() {
  static const std::string id = kHueboundBuildIdentity;
  return id;
}

// The order of these writes is the format. A field added, moved or retyped needs the same change
// in DecodeReplay and a new kVersion, or older files would be misread.
std::string EncodeReplay(const Replay& r) {
  Writer w;
  w.Str(r.build);
  w.S(r.scene);
  w.U(r.seed);
  w.U(r.draws);
  w.U(r.frameCount);
  w.F(r.time);
  w.F(r.unscaledTime);
  w.F(r.timeScale);
  uint64_t acc;
  // The accumulator is a double, so its eight bytes go out as two 32-bit halves, the low one
  // first.
  std::memcpy(&acc, &r.accumulator, 8);
  w.Fixed32(static_cast<uint32_t>(acc));
  w.Fixed32(static_cast<uint32_t>(acc >> 32));
  w.U(r.held.keys.size());
  for (engine::KeyCode k : r.held.keys) w.S(static_cast<int64_t>(k));
  w.U(r.held.pointers.size());
  for (const auto& p : r.held.pointers) {
    w.S(p.id);
    w.F(p.position.x);
    w.F(p.position.y);
  }
  for (long long v : {(long long)r.colorMode, (long long)r.gameMode, (long long)r.currentLevel, (long long)r.coins,
                      (long long)r.face, (long long)r.stars})
    w.S(v);
  w.U(r.records.size());
  for (long long v : r.records) w.S(v);
  for (bool b : {r.firstTimeNormal, r.firstTimeEndless}) w.S(b);
  w.U(r.tipsShown.size());
  for (bool b : r.tipsShown) w.S(b);
  for (engine::KeyCode k : r.colourKeys) w.S(static_cast<int64_t>(k));
  w.S(r.leftHanded);
  w.S(r.tapMixing);
  for (bool b : {r.colourMarks, r.reducedMotion, r.autoplay, r.autostart}) w.S(b);
  w.Str(r.ads);
  w.Area(r.visible);
  w.Area(r.safe);
  w.Str(r.outcome);
  w.S(r.score);

  // Frames: a count of quiet frames (no input, the last frame's time) before each one that
  // differs, then that frame; quiet frames at the end make up the count.
  w.U(r.frames.size());
  // DecodeReplay starts from the same 256, so a run at a steady 1/60 s never has to spell out its
  // frame time.
  int64_t ticks = 256;  // the frame time before the first, in ticks
  size_t quiet = 0;
  bool rawBefore = false;
  uint32_t rawBits = 0;
  for (const Replay::Frame& f : r.frames) {
    const float t = f.dt / kTick;
    // The range is tested before the cast, which is undefined for a float too large for the
    // integer. Multiplying back must then give the very same float; a time that fails, NaN
    // included, is kept as raw bits.
    const bool whole = t >= 0 && t < 1e6f && static_cast<float>(static_cast<int64_t>(t)) * kTick == f.dt;
    // After a raw frame only the same raw bits count as unchanged, since that is the time the
    // reader would repeat.
    const bool same = whole ? !rawBefore && static_cast<int64_t>(t) == ticks : rawBefore && Bits(f.dt) == rawBits;
    // An idle stretch costs one number. A hundred idle frames at 1/60 s and then one with a key
    // press are written as 100, time change 0, one event, and the key's word.
    if (same && f.events.empty() && !f.screenChanged) {
      ++quiet;
      continue;
    }
    w.U(quiet);
    quiet = 0;
    // The frame's time: a change of ticks (even) or raw bits (odd).
    if (whole) {
      // The shift leaves the lowest bit clear to mark a tick change. Going from 256 to 128 ticks
      // is -128, zigzag 255, written as 510; no change is written as 0.
      w.U(Zigzag(static_cast<int64_t>(t) - ticks) << 1);
      ticks = static_cast<int64_t>(t);
      rawBefore = false;
    } else {
      w.U(1);
      w.Fixed32(Bits(f.dt));
      // `ticks` is left alone here, so the next whole frame gives its change from the last whole
      // one, as the reader does.
      rawBits = Bits(f.dt);
      rawBefore = true;
    }
    // The screen change counts as one more entry and goes first, because the reader loops over
    // this number of words.
    w.U(f.events.size() + f.screenChanged);
    if (f.screenChanged) {
      w.U(screen);
      w.Area(f.visible);
      w.Area(f.safe);
    }
    for (const engine::InputEvent& e : f.events) WriteEvent(w, e);
  }
  // Written only when idle frames end the run. After a frame that differed the reader already has
  // its full count and looks for no more.
  if (quiet) w.U(quiet);

  std::string out(kMagic, sizeof kMagic);
  // Length and checksum cover the payload alone, not the head in front of it.
  const uint32_t len = static_cast<uint32_t>(w.out.size()), crc = Crc32(w.out);
  out += static_cast<char>(Replay::kVersion & 0xFF);
  out += static_cast<char>(Replay::kVersion >> 8);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((len >> (8 * i)) & 0xFF);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((crc >> (8 * i)) & 0xFF);
  return out + w.out;
}

// Builds the run in a local and moves it to *out at the very end, which is how a refused file
// leaves the caller's run untouched. `out` must not be null; `why` may be.
ReplayRead DecodeReplay(const std::string& bytes, Replay* out, std::string* why) {
  auto fail = [why](ReplayRead r, std::string line) {
    if (why) *why = std::move(line);
    return r;
  };
  // Tested before the size of the head, so a file under eight bytes is foreign, while one that has
  // the magic but ends within the head is truncated.
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail(ReplayRead::foreign, "not a replay file");
  if (bytes.size() < kHeadBytes)
    return fail(ReplayRead::truncated, "truncated: " + std::to_string(bytes.size()) + " bytes, not even its header");
  // Goes through unsigned char, as a plain char of 80 hex or more could be negative and smear ones
  // over the higher bits.
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
  const int version = static_cast<int>(byte(8) | byte(9) << 8);
  // The version is judged before the length and checksum, whose places are known only for this
  // format.
  if (version > Replay::kVersion)
    return fail(ReplayRead::futureVersion, "version " + std::to_string(version) + " is newer than this game reads (" +
                                               std::to_string(Replay::kVersion) + ")");
  if (version < Replay::kVersion)
    return fail(ReplayRead::oldVersion, "version " + std::to_string(version) + " is older than this game reads (" +
                                            std::to_string(Replay::kVersion) + ")");
  const uint32_t len = byte(10) | byte(11) << 8 | byte(12) << 16 | byte(13) << 24;
  const uint32_t crc = byte(14) | byte(15) << 8 | byte(16) << 16 | byte(17) << 24;
  const size_t have = bytes.size() - kHeadBytes;
  if (have < len)
    return fail(ReplayRead::truncated,
                "truncated: " + std::to_string(have) + " of " + std::to_string(len) + " bytes of play");
  if (have > len) return fail(ReplayRead::damaged, "damaged: " + std::to_string(have - len) + " bytes past its end");
  const std::string_view payload = std::string_view(bytes).substr(kHeadBytes);
  if (Crc32(payload) != crc) return fail(ReplayRead::damaged, "damaged: its checksum does not match");

  Reader rd{payload};
  Replay r;
  r.build = rd.Str(kMostText);
  // Compared as soon as it is read, so another build's run is reported as that and not as damage
  // by the ranges below, some of which depend on this build's KeyCode::Count.
  if (!rd.bad && r.build != ReplayBuildIdentity())
    return fail(ReplayRead::otherBuild, "recorded by another build (" + r.build + ", this is " + ReplayBuildIdentity() + ")");
  r.scene = rd.Int(0, 1000000);
  r.seed = rd.U();
  r.draws = rd.U();
  r.frameCount = rd.U();
  r.time = rd.F();
  r.unscaledTime = rd.F();
  r.timeScale = rd.F();
  const uint64_t acc = rd.Fixed32() | static_cast<uint64_t>(rd.Fixed32()) << 32;
  std::memcpy(&r.accumulator, &acc, 8);
  // Written as a negation so that NaN, which fails every comparison, is refused too.
  if (!(r.accumulator >= 0 && r.accumulator < 1)) rd.bad = true;
  const uint64_t keys = rd.U();
  // Held keys have codes 1 to Count - 1, so a list of distinct keys is shorter than Count.
  if (keys >= static_cast<uint64_t>(engine::KeyCode::Count)) rd.bad = true;
  for (uint64_t i = 0; i < keys && !rd.bad; ++i)
    r.held.keys.push_back(static_cast<engine::KeyCode>(rd.Int(1, int(engine::KeyCode::Count) - 1)));
  const uint64_t pointers = rd.U();
  if (pointers > 64) rd.bad = true;
  for (uint64_t i = 0; i < pointers && !rd.bad; ++i) {
    engine::Input::Pointer p;
    p.id = rd.Int(-1000000, 1000000);
    p.position.x = rd.F();
    p.position.y = rd.F();
    // Not stored in the file: a pointer is listed there because it was held.
    p.held = true;
    r.held.pointers.push_back(p);
  }
  constexpr long long kMostInt = 2147483647;
  r.colorMode = rd.Int(0, kMostInt);
  r.gameMode = rd.Int(0, kMostInt);
  r.currentLevel = rd.Int(0, kMostInt);
  r.coins = rd.Int(-kMostInt - 1, kMostInt);
  r.face = rd.Int(0, kMostInt);
  r.stars = rd.Int(0, kMostInt);
  const uint64_t modes = rd.U();
  if (modes > 64) rd.bad = true;
  for (uint64_t i = 0; i < modes && !rd.bad; ++i) r.records.push_back(rd.S());
  r.firstTimeNormal = rd.Bool();
  r.firstTimeEndless = rd.Bool();
  const uint64_t tips = rd.U();
  if (tips > 64) rd.bad = true;
  for (uint64_t i = 0; i < tips && !rd.bad; ++i) r.tipsShown.push_back(rd.Bool());
  for (engine::KeyCode& k : r.colourKeys) k = static_cast<engine::KeyCode>(rd.Int(0, int(engine::KeyCode::Count) - 1));
  r.leftHanded = rd.Bool();
  // The three values of PlayerSettings::TapMixing: mouse, always, off.
  r.tapMixing = rd.Int(0, 2);
  r.colourMarks = rd.Bool();
  r.reducedMotion = rd.Bool();
  r.autoplay = rd.Bool();
  r.autostart = rd.Bool();
  r.ads = rd.Str(kMostText);
  r.visible = rd.Area();
  r.safe = rd.Area();
  r.outcome = rd.Str(kMostText);
  r.score = rd.S();

  const uint64_t count = rd.U();
  // This cap of 1,728,000 frames also bounds the idle frames inserted below, where a few bytes can
  // stand for a great many frames.
  if (count > kMostFrames) rd.bad = true;
  int64_t ticks = 256;
  float dt = static_cast<float>(ticks) * kTick;
  while (!rd.bad && r.frames.size() < count) {
    const uint64_t quiet = rd.U();
    // The loop keeps the list shorter than `count`, so the subtraction cannot wrap round.
    if (quiet > count - r.frames.size()) {
      rd.bad = true;
      break;
    }
    Replay::Frame still;
    still.dt = dt;
    r.frames.insert(r.frames.end(), quiet, still);
    // The idle frames reached the end of the run, so no differing frame follows them.
    if (r.frames.size() == count) break;
    const uint64_t time = rd.U();
    if (time & 1) {
      // An odd number marks raw bits, and 1 is the only odd one the encoder writes.
      if (time != 1) rd.bad = true;
      dt = FromBits(rd.Fixed32());
      if (!(dt >= 0 && dt <= 1)) rd.bad = true;
    } else {
      // A frame is at most a second long (15360 ticks): a change past that is damage, and
      // is kept from the sum before it could overflow.
      const int64_t change = Unzigzag(time >> 1);
      if (change < -15360 || change > 15360) rd.bad = true;
      else ticks += change;
      if (ticks < 0 || ticks > 15360) rd.bad = true;
      dt = static_cast<float>(ticks) * kTick;
    }
    Replay::Frame f;
    f.dt = dt;
    const uint64_t n = rd.U();
    if (n > kMostEventsPerFrame) rd.bad = true;
    for (uint64_t i = 0; i < n && !rd.bad; ++i) {
      const uint64_t word = rd.U();
      // Undoes the packing of WriteEvent: 41 gives tag 1, a key release, and key code 5 above it.
      const unsigned tag = word & ((1u << kTagBits) - 1);
      const uint64_t rest = word >> kTagBits;
      engine::InputEvent e;
      using T = engine::InputEventType;
      switch (tag) {
        case keyDown:
        case keyUp:
          // A bad code is still stored in the event, but the loop stops after it and the check at
          // the end drops the whole run.
          if (rest == 0 || rest >= static_cast<uint64_t>(engine::KeyCode::Count)) rd.bad = true;
          e.type = tag == keyDown ? T::KeyDown : T::KeyUp;
          e.key = static_cast<engine::KeyCode>(rest);
          break;
        case pointerDown:
        case pointerMove:
        case pointerUp: {
          const int64_t id = Unzigzag(rest);
          if (id < -1000000 || id > 1000000) rd.bad = true;
          e.type = tag == pointerDown ? T::PointerDown : tag == pointerMove ? T::PointerMove : T::PointerUp;
          e.pointerId = static_cast<int>(id);
          e.position.x = rd.F();
          e.position.y = rd.F();
          break;
        }
        case focusLost:
        case focusGained:
          if (rest) rd.bad = true;
          e.type = tag == focusLost ? T::FocusLost : T::FocusGained;
          break;
        case screen:
          if (rest || f.screenChanged) rd.bad = true;
          f.screenChanged = true;
          f.visible = rd.Area();
          f.safe = rd.Area();
          // A new shape belongs to the frame and is no input event, so it skips the push_back
          // below. A second one in the same frame is refused above.
          continue;
      }
      f.events.push_back(e);
    }
    r.frames.push_back(std::move(f));
  }
  // Bytes left over count as damage even though the checksum matched: the payload must be used up
  // exactly.
  if (rd.bad || rd.at != payload.size()) return fail(ReplayRead::damaged, "damaged: its contents do not read as a run");
  *out = std::move(r);
  return ReplayRead::ok;
}

bool WriteReplay(const std::string& path, const Replay& replay, std::string* why) {
  const std::string error = state::ReplaceFile(path, EncodeReplay(replay));
  if (!error.empty() && why) *why = error;
  return error.empty();
}

ReplayRead ReadReplay(const std::string& path, Replay* out, std::string* why) {
  struct stat st{};
  // Type and size are settled from the file's status before it is opened, so a directory or an
  // oversized file is never read into memory.
  if (::stat(path.c_str(), &st) != 0) {
    if (why) *why = "cannot read it: " + std::string(std::strerror(errno));
    return ReplayRead::unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    if (why) *why = "not a file";
    return ReplayRead::unreadable;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxReplayBytes) {
    if (why) *why = "damaged: " + std::to_string(st.st_size) + " bytes is larger than any run";
    return ReplayRead::damaged;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed open sets the stream's fail bit without its end bit, and ends here instead of passing
  // for an empty file.
  if (!in.good() && !in.eof()) {
    if (why) *why = "cannot read it";
    return ReplayRead::unreadable;
  }
  return DecodeReplay(bytes, out, why);
}
