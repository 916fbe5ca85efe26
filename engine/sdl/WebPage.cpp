// The browser page's frame loop, and what the page can ask of the screen. The canvas is
// sized by the page's style sheet (it fills the page), which the SDL window follows, so
// only the pacing differs from the desktop here.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/ui/UI.h"

// The page keeps its safe-area insets (CSS pixels: top, right, bottom, left) in
// hueboundSafeInsets, read again whenever its size changes (web/shell.html).
EM_JS(double, huebound_safe_inset, (int side), {
  var insets = globalThis.hueboundSafeInsets;
  return insets && insets.length > side ? +insets[side] || 0 : 0;
});

namespace engine {
namespace detail {
bool BlockedByCanvasGroup(const GameObject* object);  // engine/ui/UI.cpp
}  // namespace detail

namespace sdl {

namespace {
SdlPlatform* pagePlatform = nullptr;  // the platform whose frames the page runs

struct PageLoop {
  std::function<bool()> frame;
  std::function<void()> done;
};

void RunPageFrame(void* arg) {
  auto* loop = static_cast<PageLoop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  pagePlatform = nullptr;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  std::unique_ptr<PageLoop> ended(loop);  // what the frames owned goes with it
  ended->done();
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A page sent to the background (another tab or app, the phone locked) gets no frame to
// notice it in: it pauses from the browser's own event, sound and all, as a window losing
// focus does, and plays on at the player's tap.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void* platform) {
  if (e->hidden) static_cast<SdlPlatform*>(platform)->LoseFocus();
  return EM_FALSE;
}

bool Shown(const Component* c) { return c->isActiveAndEnabled() && !detail::BlockedByCanvasGroup(c->gameObject()); }
}  // namespace

SafeInsets SdlPlatform::PageSafeInsets() {
  return {static_cast<float>(huebound_safe_inset(0)), static_cast<float>(huebound_safe_inset(1)),
          static_cast<float>(huebound_safe_inset(2)), static_cast<float>(huebound_safe_inset(3))};
}

// The screen as the page's own scripts (a screen reader's helper, the browser tests) can
// read it: the scene's name, the buttons that take a press, with their labels and their boxes
// in the page's CSS pixels, and the texts shown. Only made when asked.
std::string SdlPlatform::DescribeScreen() const {
  const Letterbox box = letterbox();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const float toCss = box.drawableWidth > 0 ? static_cast<float>(ww) / box.drawableWidth : 1.0f;
  Camera* camera = Camera::main();
  auto toPage = [&](Vector2 canvas) {
    return Vector2{box.CanvasToPixelX(canvas.x) * toCss, box.CanvasToPixelY(canvas.y) * toCss};
  };
  char number[160];
  std::string buttons, texts;
  for (Button* b : FindAll<Button>()) {
    if (!b->interactable || !Shown(b)) continue;
    Vector2 low, high;
    const Vector3 at = b->transform()->position();
    if (auto* rect = b->GetComponent<UIRect>()) {
      const CanvasArea shown = rect->Shown();
      low = toPage({shown.left, shown.bottom});
      high = toPage({shown.right, shown.top});
    } else if (camera && b->circleRadius > 0) {
      const float r = b->circleRadius;
      low = toPage(camera->WorldToCanvas({at.x - r, at.y - r}));
      high = toPage(camera->WorldToCanvas({at.x + r, at.y + r}));
    } else {
      continue;
    }
    std::snprintf(number, sizeof number, ",\"x\":%.1f,\"y\":%.1f,\"width\":%.1f,\"height\":%.1f}",
                  std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y));
    // What it says, where it says anything (a switch's value).
    Text* label = b->gameObject()->GetComponentInChildren<Text>();
    const std::string said = label && Shown(label) ? ",\"label\":" + Quoted(label->text) : "";
    buttons += (buttons.empty() ? "{\"name\":" : ",{\"name\":") + Quoted(b->gameObject()->name) + said + number;
  }
  for (Text* t : FindAll<Text>()) {
    if (t->text.empty() || !Shown(t)) continue;
    texts += (texts.empty() ? "{\"name\":" : ",{\"name\":") + Quoted(t->gameObject()->name) +
             ",\"text\":" + Quoted(t->text) + "}";
  }
  Scene* scene = SceneManager::GetActiveScene();
  return "{\"scene\":" + Quoted(scene ? scene->name() : "") + ",\"buttons\":[" + buttons + "],\"texts\":[" + texts +
         "]}";
}

bool SdlPlatform::PageFullscreen() {
  return EM_ASM_INT({ return !!(document.fullscreenElement || document.webkitFullscreenElement); }) != 0;
}

void SdlPlatform::RequestPageFullscreen(bool on) {
  // Granted within a few seconds of the reader's tap (the browser's user activation), which
  // the frame after the tap's release is; refused otherwise, and then the switch still says
  // what the page is.
  EM_ASM({
    var page = document.documentElement;
    var shown = document.fullscreenElement || document.webkitFullscreenElement;
    var quiet = function (p) { if (p && p.catch) p.catch(function () {}); };
    if ($0 && !shown) {
      var ask = page.requestFullscreen || page.webkitRequestFullscreen;
      if (ask) quiet(ask.call(page, { navigationUI: 'hide' }));
    } else if (!$0 && shown) {
      var leave = document.exitFullscreen || document.webkitExitFullscreen;
      if (leave) quiet(leave.call(document));
    }
  }, on ? 1 : 0);
}

// The page's own scripts pause the game (a phone turned sideways, where it cannot be played),
// as a page sent to the background does.
extern "C" EMSCRIPTEN_KEEPALIVE void huebound_pause() {
  if (pagePlatform) pagePlatform->LoseFocus();
}

void SdlPlatform::RunFrames(std::function<bool()> frame, std::function<void()> done) {
  pagePlatform = this;
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibilityChange);
  // Frames per second 0: one frame per requestAnimationFrame, at the display's rate, and
  // none while the page is hidden. Control goes back to the browser at once.
  emscripten_set_main_loop_arg(RunPageFrame, new PageLoop{std::move(frame), std::move(done)}, 0, 0);
}

}  // namespace sdl
}  // namespace engine

// For the page: JSON text, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* huebound_describe_screen() {
  static std::string text;
  text = engine::sdl::pagePlatform ? engine::sdl::pagePlatform->DescribeScreen() : "{}";
  return text.c_str();
}

// How the page's storage fares (web/pre.js): state is an Application::Storage, why completes
// the player's notice.
extern "C" EMSCRIPTEN_KEEPALIVE void huebound_report_storage(int state, const char* why) {
  using Storage = engine::Application::Storage;
  const int last = static_cast<int>(Storage::unavailable);
  engine::Application::ReportStorage(static_cast<Storage>(std::clamp(state, 0, last)), why ? why : "");
}
#endif
