#pragma once
// The settings screen's builder: adds the panel, hidden, to a scene on its own canvas above
// the scene's, and returns the component whose Open() a control of that scene binds (the
// "Settings" buttons of home and of the pause menu).
#include "engine/core/Transform.h"
#include "menus/SettingsPanel.h"

namespace content {

// `parent`: the scene's canvas (or any object of the scene); the panel's canvas is its child.
// With `languageRow` (home's) it offers the language too, and a new one builds the scene
// again in it, the panel open; a run's pause menu keeps to the language the run began in.
SettingsPanel* AddSettingsPanel(engine::Transform* parent, bool languageRow = false);

}  // namespace content
