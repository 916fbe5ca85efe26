#pragma once
// ShareControl: the result screen's "Share", on its button. It shows only for a run worth
// showing a friend (a daily run, an endless run that reached the mode's record, or a level
// won by the run now kept as its best: isBestRun, from the scene's builder); a press hands
// the run to `share` (the card and its replay, made by the scene's builder) and puts the
// line it returns on `where`: where the files went, or why they did not.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

class ShareControl : public engine::Component {
 public:
  std::function<std::string()> share;
  std::function<bool()> isBestRun;
  bool onWinScreen = false;
  engine::Ref<engine::Text> where;  // the line that says where the files went

  // Whether the run that just ended offers "Share".
  bool Offered() const;

  void Start() override;
  void Share();
};
