#pragma once
// Handing files the player made (a score card, a recorded run) to the player: the desktop
// writes them into the user's pictures folder and says where; a browser page offers them
// as downloads, and to the system's share sheet where the browser has one.
//
// Also the two picture services a card needs, which only the window backend can give
// (engine/sdl installs them, in headless runs of the program too): a PNG encoder and a
// text renderer. Without them (a test program without SDL) no card can be made.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

struct SharedFile {
  std::string name;      // a plain file name, "huebound-daily-jump-2027-01-04.png"
  std::string mimeType;  // "image/png"
  std::vector<uint8_t> bytes;
};

class Share {
 public:
  // The desktop's folder for them: XDG_PICTURES_DIR from the user's user-dirs.dirs, else
  // ~/Pictures, else the data directory; created when missing. A folder that cannot be
  // created passes to the next.
  static std::string PicturesDirectory();

  struct Result {
    bool ok = false;
    // Where each file went (the desktop), in order; empty on a page, which offers them.
    std::vector<std::string> paths;
    std::string error;  // when not ok: what failed, in a few words
  };
  // Gives the files to the player. On the desktop each is written whole into
  // PicturesDirectory() and never over an existing file: when a name is taken, all of them
  // get the same next free suffix ("-2", "-3" ...) so they stay a pair. title: what the
  // share sheet says.
  static Result Offer(const std::vector<SharedFile>& files, const std::string& title);
  // Whether Offer saves into a folder (the desktop) rather than offering downloads.
  static bool savesToFolder();

  // Installed by the window backend.
  static inline std::function<std::optional<std::vector<uint8_t>>(const Image&)> encodePng;
  // A line of white text on clear pixels, pixelSize high; nullopt when it cannot.
  static inline std::function<std::optional<Image>(const std::string& text, int pixelSize, bool bold)> renderText;
};

}  // namespace engine
