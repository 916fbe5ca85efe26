#pragma once
// Writes clips as RIFF WAVE files (16-bit PCM, the clip's own rate and channels), for
// inspecting the synthesised sounds with ordinary audio tools.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content::sound {

// The whole file in memory: a 44-byte header, then the samples little-endian.
std::vector<uint8_t> EncodeWav(const engine::AudioClip& clip);

// Writes EncodeWav(clip) to `path`; throws std::runtime_error naming the path if it cannot.
void WriteWav(const engine::AudioClip& clip, const std::filesystem::path& path);

}  // namespace content::sound
