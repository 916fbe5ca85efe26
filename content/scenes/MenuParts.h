#pragma once
// The parts every menu scene is built from, shared by the menus' builders: the camera with
// the menus' dressing, the UiManager with the menus' sounds, the back and sound switches in
// the upper corners, the keyboard focus over the menu, and the burst a page turn spawns
// over each button. Positions are in canvas units (see Common.h).
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

class MenuNavigation;
class UiManager;

namespace content {

// The world behind a menu: the camera, a view-sized backdrop and a scrolling pattern.
void MenuCamera();
// A UiManager (with its music source) carrying the menus' sounds.
UiManager* MenuUiManager();
// The upper left control: back to home.
engine::Button* MenuBackButton(engine::Transform* canvas, engine::Ref<UiManager> ui);
// The upper right control: the sound switch (also the M key).
void MenuSoundToggle(engine::Transform* canvas);
// The keyboard focus, starting on firstFocus.
MenuNavigation* MenuFocus(engine::Button* firstFocus);
// A burst that flies out from a button and removes itself, on a canvas of its own; one
// template per name (the name of the objects it spawns).
engine::PrefabPtr PageTurnBurst(const std::string& name);
// "How to play": the controls, told the way the player's settings have them now.
std::vector<std::string> HowToPlayLines();

}  // namespace content
