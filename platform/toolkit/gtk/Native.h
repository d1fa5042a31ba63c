// Internal: what the GTK backend's parts tell each other.
#pragma once

class TForm;

namespace toolkit {

// Whether the application runs on an X11 display (else Wayland or another GDK backend).
bool OnX11();
// One of the application's windows became active: frame timers waiting for that tick again.
void ApplicationActivated();
// Ends the run when the display connection goes.
void WatchDisplay();
// A form's window went away without the form asking (the window system destroyed it).
void WindowLost(TForm& form);

}  // namespace toolkit
