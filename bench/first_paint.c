/* The first paint of a window as the screen shows it, for bench/startup.sh: polls the X server
 * every 5 ms for a viewable top-level window whose class (WM_CLASS, either part) is CLASS and reads
 * its pixels back; the window counts as painted once it holds at least COLOURS distinct colours
 * (a window the page has not drawn yet is one flat colour; text, the mascot and the glass give
 * dozens). Prints the milliseconds from its own start, or "none" after 60 s. Started right before
 * the program, so both are timed alike whatever the program reports about itself.
 *   first_paint CLASS [COLOURS] */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static int has_class(Display* d, Window w, const char* cls) {
  XClassHint hint;
  if (!XGetClassHint(d, w, &hint)) return 0;
  int match = (hint.res_name && strcmp(hint.res_name, cls) == 0) ||
              (hint.res_class && strcmp(hint.res_class, cls) == 0);
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return match;
}

/* Distinct colours in the window, counted up to `enough`. */
static int colours(Display* d, Window w, int enough) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 2 || a.height < 2) return 0;
  XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img) return 0;
  unsigned long seen[256];
  int n = 0;
  for (int y = 0; y < a.height && n < enough; y += 2) {
    for (int x = 0; x < a.width && n < enough; x += 2) {
      unsigned long p = XGetPixel(img, x, y) & 0xffffff;
      int known = 0;
      for (int i = 0; i < n && !known; i++) known = seen[i] == p;
      if (!known) seen[n++] = p;
    }
  }
  XDestroyImage(img);
  return n;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: first_paint CLASS [COLOURS]\n");
    return 2;
  }
  const char* cls = argv[1];
  int enough = argc > 2 ? atoi(argv[2]) : 16;
  if (enough < 2 || enough > 256) enough = 16;
  const double start = now_ms();
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  XSetErrorHandler(ignore_errors); /* windows come and go while they are read */
  const struct timespec pause = {0, 5 * 1000 * 1000};
  while (now_ms() - start < 60000) {
    Window root_ret, parent, *children = NULL;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root_ret, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; i++) {
        if (has_class(d, children[i], cls) && colours(d, children[i], enough) >= enough) {
          printf("%.0f\n", now_ms() - start);
          XFree(children);
          return 0;
        }
      }
      if (children) XFree(children);
    }
    nanosleep(&pause, NULL);
  }
  printf("none\n");
  return 0;
}
