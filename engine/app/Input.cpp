/*
 * Turns queued input events into the key and pointer state that the rest of a frame reads. Events
 * wait in a queue until BeginFrame takes the whole batch, clears the previous frame's edges and
 * applies the events in order, so the queries give the same answers until the next call.
 * Everything shares one static State, with no locking. held and SetHeld carry the lasting part of
 * that state out and back in, without its edges or its queued events.
 */
#include "engine/app/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

namespace {
struct State {
  std::vector<InputEvent> queued, frame;
  std::array<bool, static_cast<size_t>(KeyCode::Count)> held{}, down{}, up{};
  std::vector<Input::Pointer> pointers;
  bool focusLost = false;
};
State& S() {
  static State s;
  return s;
}
// Indexed by KeyCode value, so the order must follow the enum; the assertion below checks only the
// number of names.
const char* kNames[] = {
    "None", "Escape", "Back", "Space", "Return", "Tab", "Backspace", "F11", "LeftAlt", "RightAlt",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "Left", "Right", "Up", "Down",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    ",", ".", "/", ";", "-", "=",
    "PadA", "PadB", "PadX", "PadY", "PadBack", "PadStart", "PadUp", "PadDown", "PadLeft", "PadRight"};
static_assert(std::size(kNames) == static_cast<size_t>(KeyCode::Count));
}  // namespace

KeyCode KeyFromName(const std::string& name) {
  std::string n = name;
  if (n.size() == 1) n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
  for (size_t i = 1; i < std::size(kNames); ++i) {
    std::string k = kNames[i];
    // Sizes are compared first, so std::equal never reads past n. Case is ignored: "leftalt"
    // matches "LeftAlt" at index 8, which becomes the KeyCode.
    bool eq = k.size() == n.size() && std::equal(k.begin(), k.end(), n.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
              });
    if (eq) return static_cast<KeyCode>(i);
  }
  return KeyCode::None;
}

std::string KeyName(KeyCode key) {
  auto i = static_cast<size_t>(key);
  return i < std::size(kNames) ? kNames[i] : "None";
}

void Input::Queue(const InputEvent& e) { S().queued.push_back(e); }

// The key indexes the array directly, so it must be below KeyCode::Count.
bool Input::GetKey(KeyCode k) { return S().held[static_cast<size_t>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return S().down[static_cast<size_t>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return S().up[static_cast<size_t>(k)]; }
const std::vector<Input::Pointer>& Input::pointers() { return S().pointers; }
const std::vector<InputEvent>& Input::frameEvents() { return S().frame; }
bool Input::focusLostThisFrame() { return S().focusLost; }

void Input::Reset() { S() = State{}; }

Input::Held Input::held() {
  Held h;
  const State& s = S();
  for (size_t i = 0; i < s.held.size(); ++i)
    if (s.held[i]) h.keys.push_back(static_cast<KeyCode>(i));
  for (const Pointer& p : s.pointers)
    if (p.held) h.pointers.push_back(Pointer{p.id, p.position, true, false, false});
  return h;
}

// A key in h reads as held but not as newly pressed, since the edges are cleared. Events already
// queued stay and are applied on top by the next BeginFrame.
void Input::SetHeld(const Held& h) {
  State& s = S();
  s.held.fill(false);
  s.down.fill(false);
  s.up.fill(false);
  s.focusLost = false;
  s.frame.clear();
  for (KeyCode k : h.keys) s.held[static_cast<size_t>(k)] = true;
  s.pointers = h.pointers;
}

std::vector<InputEvent> Input::TakeQueued() {
  std::vector<InputEvent> out = std::move(S().queued);
  // A moved-from vector has an unspecified value, so it is emptied explicitly.
  S().queued.clear();
  return out;
}

void Input::BeginFrame() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.focusLost = false;
  // An ended pointer stays listed for the rest of its last frame so readers can see the release.
  // Dropping it must come before the new events, or this frame's releases would vanish unseen.
  std::erase_if(s.pointers, [](const Pointer& p) { return p.ended; });
  for (auto& p : s.pointers) p.began = false;
  s.frame = std::move(s.queued);
  s.queued.clear();
  for (const InputEvent& e : s.frame) {
    auto k = static_cast<size_t>(e.key);
    switch (e.type) {
      case InputEventType::KeyDown:
        if (!s.held[k]) s.down[k] = true;  // auto-repeat is not a new press
        s.held[k] = true;
        break;
      case InputEventType::KeyUp:
        // A press and release in one batch set both down and up while held ends false, so a quick
        // tap still shows.
        if (s.held[k]) s.up[k] = true;
        s.held[k] = false;
        break;
      case InputEventType::PointerDown: {
        auto it = std::find_if(s.pointers.begin(), s.pointers.end(), [&](auto& p) { return p.id == e.pointerId; });
        // An id lifted and pressed again within one batch reuses its entry; clearing ended keeps
        // the next frame from dropping it.
        if (it == s.pointers.end()) s.pointers.push_back(Pointer{e.pointerId, e.position, true, true, false});
        else { it->position = e.position; it->held = true; it->began = true; it->ended = false; }
        break;
      }
      case InputEventType::PointerMove:
        for (auto& p : s.pointers)
          if (p.id == e.pointerId) p.position = e.position;
        break;
      case InputEventType::PointerUp:
        for (auto& p : s.pointers)
          if (p.id == e.pointerId) { p.position = e.position; p.held = false; p.ended = true; }
        break;
      case InputEventType::FocusLost:
        s.focusLost = true;
        // Keys and fingers held while the window lost focus will never send their release.
        for (size_t i = 0; i < s.held.size(); ++i)
          if (s.held[i]) { s.held[i] = false; s.up[i] = true; }
        for (auto& p : s.pointers) { p.held = false; p.ended = true; }
        break;
      case InputEventType::FocusGained: break;
    }
  }
}

}  // namespace engine
