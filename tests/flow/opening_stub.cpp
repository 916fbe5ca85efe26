// Until the opening scene's builder exists, a weak stand-in lets the test program link; the
// real builder replaces it as soon as it is part of the content library.
#include "content/scenes/Scenes.h"

namespace content {
__attribute__((weak)) void BuildOpeningScene(engine::Scene&) {}
}  // namespace content
