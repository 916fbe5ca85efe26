#pragma once
// Reads a PNG file (a screenshot) into a CPU picture, so tests can look at what the window
// showed without touching SDL themselves.
#include <optional>
#include <string>

#include "engine/render/Image.h"

namespace engine::sdl {

std::optional<engine::Image> ReadPng(const std::string& path);

}  // namespace engine::sdl
