#pragma once
// The active screen as text, for tests and tools (`huebound --dump-ui FILE`): every visible
// control and label on the canvases, in drawing order, as JSON:
//   {"scene": 3, "items": [{"kind": "button", "name": "Level 01", "text": "01",
//     "interactable": true, "playable": true, "sprite": "...", "rect": [x, y, w, h]}, ...]}
// kind is "button", "slider" (with its "value") or "label"; a control's text is the first
// label on it or under it; "playable" appears on level tiles only (true when a press would
// start the level); rect is the widget's area in canvas units (x, y its lower left corner,
// origin bottom left). Labels inside a control are part of it, not items of their own.
#include <string>

#include <nlohmann/json.hpp>

namespace content {

nlohmann::json DescribeUi();
// Writes DescribeUi() to path; false with *error saying why when it cannot.
bool WriteUiDump(const std::string& path, std::string* error = nullptr);

}  // namespace content
