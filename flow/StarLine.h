#pragma once
// StarLine: the win screen's line under its stars, on what the level's next star takes. It
// goes by the best colour mode the level has been won in, this win counted, since a win in
// fewer colours than before earns nothing new: "Win in 4 colours for the next star", then
// 6 colours, then swapping for the red stars. Needs a Text on its object.
#include <string>

#include "engine/core/Component.h"

class StarLine : public engine::Component {
 public:
  // The line for a level whose best win is in colour mode `best` (1 to 4).
  static std::string For(int best);
  void Start() override;
};
