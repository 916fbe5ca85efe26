/*
 * Turns a text timeline into input events queued frame by frame. Loading reads the file and hands
 * its text to the parser, which checks each line, stops at the first bad one and sorts the
 * resulting steps by frame. Applying a frame walks those steps with a cursor that only moves
 * forward, so frame numbers must rise from call to call, and a second run needs a freshly parsed
 * script. Button steps are resolved to a canvas position when their frame comes, and what they
 * leave behind (pointer ids, press positions, releases still due) is kept between calls.
 */
#include "engine/app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {

// The words of a line, as views into it: a script is read without copying its lines.
std::vector<std::string_view> Words(std::string_view line, std::string_view* rest4) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    // Splitting goes on after this, so the word count stays true: "5 button tap Play Again" yields
    // five words, while rest4 receives "Play Again" with its inner space kept and trailing blanks
    // cut.
    if (out.size() == 3 && rest4) {  // the fourth field on may be a name with spaces
      size_t end = line.find_last_not_of(" \t\r");
      *rest4 = line.substr(i, end + 1 - i);
    }
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word must be the number: "12a" stops at the "a" and fails, as do an empty word, a
// leading "+" and a value too large for long long.
bool ParseInt(std::string_view s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(std::string_view word, float& out) {
  if (word.empty()) return false;
  const std::string s(word);  // strtof wants the word's end marked
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // The finite check turns away "nan" and "inf", which strtof accepts, and "1e999", which it
  // overflows to infinity.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// A word of the script quoted back in an error.
std::string Quote(std::string_view word) { return "\"" + Debug::Excerpt(word) + "\""; }

// Where a pointer has to be to press a button: its centre, in canvas units.
std::optional<Vector2> ButtonCentre(const std::string& name) {
  for (Button* b : FindAll<Button>()) {
    GameObject* go = b->gameObject();
    // An inactive button is passed over, so a hidden one does not mask an active one of the same
    // name later in the list.
    if (go->name != name || !b->isActiveAndEnabled()) continue;
    Vector2 p = go->transform()->position();
    // A button with a UIRect is placed by the UI; any other is a world object, whose position
    // needs the main camera to become canvas units. With no camera there is nowhere to press.
    if (go->GetComponent<UIRect>()) return ShownPosition(go->transform());
    if (Camera* cam = Camera::main()) return cam->WorldToCanvas(p);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string* error) {
  InputScript script;
  // Scripts saved by Windows editors: a UTF-8 byte-order mark first, CR LF line ends.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view rest = text;
  if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
  int lineNo = 0;
  auto fail = [&](const std::string& why) -> std::optional<InputScript> {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  while (!rest.empty()) {
    // Counted before blank and comment lines are skipped, so an error gives the line number an
    // editor shows.
    ++lineNo;
    const size_t lineEnd = rest.find('\n');
    std::string_view raw = rest.substr(0, lineEnd);
    // A last line without a newline takes all that is left, which ends the loop.
    rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // A "#" cuts the line wherever it stands, even inside an object name: "5 button tap Level #2"
    // names the button "Level".
    std::string_view line = raw.substr(0, raw.find('#'));
    std::string_view name;
    std::vector<std::string_view> w = Words(line, &name);
    if (w.empty()) continue;
    Step step;
    long long frame = 0;
    // Checked while still signed; a negative number cast to uint64_t would become a huge frame.
    if (!ParseInt(w[0], frame) || frame < 1) return fail(Quote(w[0]) + " is not a frame number (1 or more)");
    step.frame = static_cast<uint64_t>(frame);
    if (w.size() < 3) return fail("expected \"<frame> key|pointer|button|focus <action> ...\"");
    const std::string_view what = w[1];
    const std::string_view action = w[2];
    if (what == "key") {
      step.kind = Kind::Key;
      if (action == "down") step.action = Action::Down;
      else if (action == "up") step.action = Action::Up;
      else return fail("key action must be down or up, not " + Quote(action));
      if (w.size() != 4) return fail("expected \"<frame> key down|up <KeyName>\"");
      step.key = KeyFromName(std::string(w[3]));
      if (step.key == KeyCode::None) return fail("unknown key " + Quote(w[3]));
    } else if (what == "pointer") {
      step.kind = Kind::Pointer;
      if (action == "down") step.action = Action::Down;
      else if (action == "move") step.action = Action::Move;
      else if (action == "up") step.action = Action::Up;
      else return fail("pointer action must be down, move or up, not " + Quote(action));
      if (w.size() != 6) return fail("expected \"<frame> pointer down|move|up <id> <x> <y>\"");
      long long id = 0;
      // Staying below kFirstButtonPointer keeps the script's own pointers apart from the button
      // ones, and makes the cast to int fit.
      if (!ParseInt(w[3], id) || id < 0 || id >= kFirstButtonPointer)
        return fail("pointer id " + Quote(w[3]) + " must be a whole number from 0 to " +
                    std::to_string(kFirstButtonPointer - 1));
      step.pointerId = static_cast<int>(id);
      if (!ParseFloat(w[4], step.position.x) || !ParseFloat(w[5], step.position.y))
        return fail("pointer position " + Quote(std::string(w[4]) + " " + std::string(w[5])) + " is not two numbers");
    } else if (what == "button") {
      step.kind = Kind::Button;
      if (action == "down") step.action = Action::Down;
      else if (action == "up") step.action = Action::Up;
      else if (action == "tap") step.action = Action::Tap;
      else return fail("button action must be down, up or tap, not " + Quote(action));
      if (w.size() < 4) return fail("expected \"<frame> button down|up|tap <object name>\"");
      // Copied out of the text here, since the view would dangle once the caller's string is gone.
      // The count check above ensures a fourth word, and so a name.
      step.name = name;
    } else if (what == "focus") {
      step.kind = Kind::Focus;
      if (action == "lost") step.action = Action::Lost;
      else if (action == "gained") step.action = Action::Gained;
      else return fail("focus action must be lost or gained, not " + Quote(action));
      if (w.size() != 3) return fail("expected \"<frame> focus lost|gained\"");
    } else {
      return fail("unknown event " + Quote(what) + " (key, pointer, button or focus)");
    }
    script.steps_.push_back(std::move(step));
  }
  // Lines may come in any frame order, but ApplyFrame needs them rising. Stability keeps events of
  // one frame in the order written, so a down and an up on frame 10 are not swapped.
  std::stable_sort(script.steps_.begin(), script.steps_.end(),
                   [](const Step& a, const Step& b) { return a.frame < b.frame; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
  std::string why;
  auto bytes = Application::ReadAllBytes(path, kMaxFileBytes, &why);
  if (!bytes) {
    if (error) *error = path + ": cannot read the input script: " + (why.empty() ? "no such file" : why);
    return std::nullopt;
  }
  const std::string text(bytes->begin(), bytes->end());
  bytes.reset();  // a large script is held once while it is read
  auto script = Parse(text, &why);
  if (!script && error) *error = path + ": " + why;
  return script;
}

// The last step has the highest frame because Parse sorted them.
uint64_t InputScript::lastFrame() const { return steps_.empty() ? 0 : steps_.back().frame; }

int InputScript::PointerFor(const std::string& buttonName) {
  for (auto& [name, id] : buttonPointers_)
    if (name == buttonName) return id;
  // Entries are never removed, so the size serves as the next free id: the first name gets 100,
  // the second 101, and a later up finds the id its down used.
  int id = kFirstButtonPointer + static_cast<int>(buttonPointers_.size());
  buttonPointers_.emplace_back(buttonName, id);
  return id;
}

void InputScript::ApplyFrame(uint64_t frameNumber) {
  // A tap's release, due on the frame after its press.
  for (auto it = pendingUps_.begin(); it != pendingUps_.end();) {
    // Due or overdue: unlike a skipped step, a release is still sent late, so the pointer does not
    // stay held. Releases go out before the frame's own steps, so taps of one button on frames 10
    // and 11 give up, then down, on frame 11.
    if (it->frame <= frameNumber) {
      InputEvent e;
      e.type = InputEventType::PointerUp;
      e.pointerId = it->pointerId;
      e.position = it->position;
      Input::Queue(e);
      it = pendingUps_.erase(it);
    } else {
      ++it;
    }
  }
  // Frames skipped by the caller are dropped rather than replayed late.
  while (next_ < steps_.size() && steps_[next_].frame < frameNumber) ++next_;
  for (; next_ < steps_.size() && steps_[next_].frame == frameNumber; ++next_) {
    const Step& s = steps_[next_];
    InputEvent e;
    switch (s.kind) {
      case Kind::Key:
        // Parse lets only down and up through for keys, so anything but Down is a release.
        e.type = s.action == Action::Down ? InputEventType::KeyDown : InputEventType::KeyUp;
        e.key = s.key;
        Input::Queue(e);
        break;
      case Kind::Pointer:
        e.type = s.action == Action::Down ? InputEventType::PointerDown
                 : s.action == Action::Move ? InputEventType::PointerMove
                                            : InputEventType::PointerUp;
        e.pointerId = s.pointerId;
        e.position = s.position;
        Input::Queue(e);
        break;
      case Kind::Focus:
        e.type = s.action == Action::Lost ? InputEventType::FocusLost : InputEventType::FocusGained;
        Input::Queue(e);
        break;
      case Kind::Button: {
        e.pointerId = PointerFor(s.name);
        if (s.action == Action::Up) {
          // Released where the button is now, or where it was pressed if it is gone.
          auto centre = ButtonCentre(s.name);
          auto down = std::find_if(buttonDownAt_.begin(), buttonDownAt_.end(),
                                   [&](auto& d) { return d.first == s.name; });
          // The release is queued even when the button has gone, so the pointer still lifts:
          // pressed at (540, 300) and then hidden, it goes up at (540, 300). With no press
          // recorded either, the position is the default one.
          e.position = centre ? *centre : (down != buttonDownAt_.end() ? down->second : Vector2{});
          e.type = InputEventType::PointerUp;
          Input::Queue(e);
          break;
        }
        auto centre = ButtonCentre(s.name);
        if (!centre) {
          Debug::LogWarning("Input script: frame " + std::to_string(s.frame) + ": no active button named \"" +
                            Debug::Excerpt(s.name) + "\"");
          // Nothing is pressed, so a tap leaves no release due either, and the script carries on
          // with its next step.
          break;
        }
        e.type = InputEventType::PointerDown;
        e.position = *centre;
        Input::Queue(e);
        // One entry per name, so a later up finds the latest press and not an older one.
        std::erase_if(buttonDownAt_, [&](auto& d) { return d.first == s.name; });
        buttonDownAt_.emplace_back(s.name, *centre);
        // A tap on frame 12 is released on 13 with the same id and at the pressed spot, without
        // looking the button up again, as the press may have moved or closed it.
        if (s.action == Action::Tap) pendingUps_.push_back(PendingUp{s.frame + 1, e.pointerId, *centre});
        break;
      }
    }
  }
}

}  // namespace engine
