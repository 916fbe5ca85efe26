#pragma once
// Reads a PNG file (a screenshot) into a CPU picture, so tests can look at what the window
// showed without touching SDL themselves, and writes one (the program's launcher icons).
#include <optional>
#include <string>

#include "engine/render/Image.h"

namespace engine::sdl {

std::optional<engine::Image> ReadPng(const std::string& path);
// Compressed RGBA with its alpha; false when the file cannot be written.
bool WritePng(const std::string& path, const engine::Image& image);

// Gives engine::Share its PNG encoder and text renderer (SDL_image and SDL_ttf, which need
// no window), so a headless run makes the same cards as a windowed one.
void InstallPictureMaking();

}  // namespace engine::sdl
