// The application object on GTK: GLib's main loop, run here rather than by gtk_main so that Terminate ends
// it from anywhere, nested dialogs included.
#include "platform/toolkit/Application.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <stdexcept>

#include "platform/loader/SharedLibrary.h"
#include "platform/toolkit/Form.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/TempFiles.h"
#include "platform/toolkit/gtk/Native.h"

TApplication* Application = nullptr;

struct TApplication::Native {
  std::string programName;
};

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr), native_(std::make_unique<Native>()) {
  if (Application) throw std::logic_error("only one application object may exist");
  native_->programName = argc > 0 && argv && argv[0] ? argv[0] : "program";
  // The window system sees the program name alone.
  int count = 1;
  char* names[2] = {native_->programName.data(), nullptr};
  char** list = names;
  if (!gtk_init_check(&count, &list)) throw std::runtime_error("cannot open the display");
  Application = this;
  toolkit::WatchDisplay();
}

TApplication::~TApplication() {
  // Forms hold window-system objects: free them while the window system is still there.
  DestroyComponents();
  Application = nullptr;
}

void TApplication::Run() {
  if (mainForm_ && !terminated_) mainForm_->Show();
  while (!terminated_) g_main_context_iteration(nullptr, TRUE);
}

void TApplication::HandleWaitingMessages() {
  // What is waiting now, not what keeps arriving while it is handled: a bounded number of rounds.
  for (int round = 0; round < 1000 && g_main_context_iteration(nullptr, FALSE); ++round) {
  }
}

void TApplication::Terminate() {
  terminated_ = true;
  g_main_context_wakeup(nullptr);
}

std::string TApplication::ExeName() const {
  const std::string path = platform::ProgramPath();
  return path.empty() ? native_->programName : path;
}

namespace toolkit {

void ReportLater(std::exception_ptr failure) {
  auto* held = new std::exception_ptr(std::move(failure));
  g_idle_add(
      [](gpointer data) -> gboolean {
        std::unique_ptr<std::exception_ptr> waiting(static_cast<std::exception_ptr*>(data));
        ReportNow(*waiting);
        return G_SOURCE_REMOVE;
      },
      held);
}

bool OnX11() {
  static const bool x11 = GDK_IS_X11_DISPLAY(gdk_display_get_default());
  return x11;
}

void WindowLost(TForm& form) {
  if (!Application || Application->MainForm() != &form) return;
  // The form is told as for any close; no answer can keep a window that is gone.
  TCloseAction action = caFree;
  if (form.OnClose) Guarded(&form, [&] { form.OnClose(&form, action); });
  Application->Terminate();
  // Inside a long operation that handles messages as it goes (an extraction), nothing would look at the
  // window again until the operation ends: the run ends now, as a hang-up ends it, with its partial files.
  if (Application->InProcessMessages()) ::raise(SIGHUP);
}

namespace {

// The display connection broke (the server went away, the client was killed off it): Xlib ends the process
// once this returns, so the run ends here as a hang-up does: the extraction's partial files and the
// temporary files go, then the process.
int DisplayLost(Display*) {
  ::raise(SIGHUP);
  // Reached only when hang-ups are ignored.
  RemoveRememberedTempFiles();
  ::_exit(1);
}

XErrorHandler toolkitErrors = nullptr;

// A window destroyed from outside makes every request about it fail that was sent before its destruction
// reached us (a frame, a question about its place). The notice of the destruction is already in the queue,
// ahead of the error, and ends the run as closing the window does: an error about a window of ours that is
// gone is no reason to end the program at once, without its clean-up. Every other error goes to the toolkit
// as before. This sees the errors read outside GDK's traps; inside one, GDK's own handler takes them, which is
// why the frequent requests (the title) go inside traps of their own. Xlib calls this with its lock held: it
// only looks the window up.
int WindowErrors(Display* display, XErrorEvent* error) {
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
      gdk_x11_window_lookup_for_display(gdk_x11_lookup_xdisplay(display), error->resourceid))
    return 0;
  return toolkitErrors ? toolkitErrors(display, error) : 0;
}

}  // namespace

void WatchDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  if (GDK_IS_X11_DISPLAY(display)) {
    XSetIOErrorHandler(DisplayLost);
    // GDK's own handler, set as it opened the display, stays behind this one (and takes over inside its traps).
    toolkitErrors = XSetErrorHandler(WindowErrors);
  }
  // Elsewhere GDK says so when its connection closes with an error: the run ends as closing the window does.
  g_signal_connect(display, "closed", G_CALLBACK(+[](GdkDisplay*, gboolean error, gpointer) {
    if (error && Application && Application->MainForm()) WindowLost(*Application->MainForm());
  }), nullptr);
}


}  // namespace toolkit
