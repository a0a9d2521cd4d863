// Prints the rectangles of the X screen that are drawn on, one "x y width height" line each, for
// as long as it runs (until SIGTERM), through the DAMAGE extension on the root window: what a
// window repaints is what it damages on the screen, whoever draws it.
//   screen_damage
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  int event_base = 0, error_base = 0;
  if (!display || !XDamageQueryExtension(display, &event_base, &error_base)) {
    fprintf(stderr, "no X display with the DAMAGE extension\n");
    return 2;
  }
  Damage damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
  // A new damage object reports the whole screen once: that is not drawing, so it is let go.
  XSync(display, False);
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
  }
  XDamageSubtract(display, damage, None, None);
  // Line-buffered: the reader takes lines as they come and may end this process at any time.
  setvbuf(stdout, NULL, _IOLBF, 0);
  printf("ready\n");
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != event_base + XDamageNotify) continue;
    const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
    printf("%d %d %d %d\n", damage->area.x, damage->area.y, damage->area.width, damage->area.height);
  }
}
