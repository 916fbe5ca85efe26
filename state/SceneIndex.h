#pragma once
// The scene set by build index, in one place for every component and builder that loads
// or tells scenes apart. Indices below firstPlay are menus, the rest play scenes; numbered
// level N is scene N + Game::startNoramlSceneNo.

namespace SceneIndex {

constexpr int opening = 0;
constexpr int home = 1;
constexpr int store = 2;
constexpr int normalSelect = 3;
constexpr int endlessSelect = 4;
constexpr int endlessJump = 5;
constexpr int endlessInBox = 6;
constexpr int endlessCannon = 7;
constexpr int endlessFall = 8;
constexpr int firstLevel = 9;
constexpr int lastLevel = 92;

constexpr int lastMenu = endlessSelect;
constexpr int firstPlay = endlessJump;

constexpr bool IsMenu(int buildIndex) { return buildIndex <= lastMenu; }
constexpr bool IsEndless(int buildIndex) { return buildIndex >= endlessJump && buildIndex <= endlessFall; }

}  // namespace SceneIndex
