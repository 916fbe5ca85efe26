#pragma once
// ShareControl: the result screen's "Share", on its button. It shows only for a run worth
// showing a friend (a daily run, or an endless run that reached the mode's record); a press
// hands the run to `share` (the card and its replay, made by the scene's builder) and puts
// the line it returns under the button: where the files went, or why they did not.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

class ShareControl : public engine::Component {
 public:
  std::function<std::string()> share;
  engine::Ref<engine::Text> where;  // the line under the button

  // Whether the run that just ended offers "Share".
  static bool Offered();

  void Start() override;
  void Share();
};
