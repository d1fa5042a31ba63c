/* What the end-to-end scripts ask the X server beyond xdotool:
 *   X11Probe destroy ID   destroys another client's window, as a window manager or a misbehaving program may;
 *   X11Probe under X Y    prints the top-level window under a screen point as the server decides it (shape
 *                         included), the root window where none is: xdotool names no window there for a
 *                         top-level that has child windows of its own and no window manager's mark. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  int status = 0;
  if (argc == 3 && strcmp(argv[1], "destroy") == 0) {
    XDestroyWindow(display, (Window)strtoul(argv[2], NULL, 0));
    XSync(display, False);
  } else if (argc == 4 && strcmp(argv[1], "under") == 0) {
    const Window root = DefaultRootWindow(display);
    XWarpPointer(display, None, root, 0, 0, 0, 0, atoi(argv[2]), atoi(argv[3]));
    XSync(display, False);
    Window at_root, child;
    int rx, ry, wx, wy;
    unsigned mask;
    XQueryPointer(display, root, &at_root, &child, &rx, &ry, &wx, &wy, &mask);
    printf("%lu\n", (unsigned long)(child ? child : root));
  } else {
    fprintf(stderr, "usage: %s destroy WINDOW-ID | under X Y\n", argv[0]);
    status = 2;
  }
  XCloseDisplay(display);
  return status;
}
