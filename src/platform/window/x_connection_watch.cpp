#include "platform/window/x_connection_watch.h"

#if defined(VORTANEX_HAVE_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#endif

namespace vortanex {

#if defined(VORTANEX_HAVE_X11)
namespace {

// Xlib's handlers are process-wide functions without a context pointer:
// what they record is global. One window presenter exists at a time.
std::atomic<bool> connection_lost{false};  // NOLINT: written by the X handlers
char lost_reason[200] = {};                 // NOLINT
unsigned long watched_window = 0;           // NOLINT
XErrorHandler previous_error_handler = nullptr;
XIOErrorHandler previous_io_error_handler = nullptr;

void record_loss(const char* reason) {
  if (connection_lost.exchange(true)) return;
  std::snprintf(lost_reason, sizeof lost_reason, "%s", reason);
}

int on_protocol_error(Display* display, XErrorEvent* error) {
  char text[120] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  char reason[sizeof lost_reason];
  // A request about our window failed: it no longer exists. Any other
  // error (SDL's own probes have handlers of their own) is harmless to
  // the run, which Xlib's default handler would have ended.
  if (watched_window != 0 && error->resourceid == watched_window) {
    std::snprintf(reason, sizeof reason, "the window was destroyed (X error %s)", text);
    record_loss(reason);
  }
  return 0;
}

int on_io_error(Display* display) {
  char reason[sizeof lost_reason];
  std::snprintf(reason, sizeof reason, "the connection to the X display %s was lost", DisplayString(display));
  record_loss(reason);
  return 0;  // on to the exit handler below, which returns too
}

// Returning from it, Xlib goes on with the connection marked dead: every
// later request fails at once instead of ending the process.
void keep_running(Display*, void*) {}

}  // namespace

XConnectionWatch::XConnectionWatch() {
  connection_lost = false;
  lost_reason[0] = '\0';
  watched_window = 0;
  previous_error_handler = XSetErrorHandler(on_protocol_error);
  previous_io_error_handler = XSetIOErrorHandler(on_io_error);
}

XConnectionWatch::~XConnectionWatch() {
  XSetErrorHandler(previous_error_handler);
  XSetIOErrorHandler(previous_io_error_handler);
  watched_window = 0;
}

void XConnectionWatch::watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watched_window = info.info.x11.window;
  XSetIOErrorExitHandler(info.info.x11.display, keep_running, nullptr);
  // Ours again, should SDL have put its own in meanwhile (its protocol
  // handler hands on to the one it found, ours).
  XSetIOErrorHandler(on_io_error);
}

bool XConnectionWatch::lost() const { return connection_lost.load(std::memory_order_acquire); }

std::string XConnectionWatch::reason() const { return lost() ? lost_reason : ""; }

#else

XConnectionWatch::XConnectionWatch() = default;
XConnectionWatch::~XConnectionWatch() = default;
void XConnectionWatch::watch(SDL_Window*) {}
bool XConnectionWatch::lost() const { return false; }
std::string XConnectionWatch::reason() const { return ""; }

#endif

}  // namespace vortanex
