// Input to paint on the X display: sends one input through XTest (a key, or a click at a point) and
// polls a region of the screen until its pixels differ from what they were just before, then
// prints the milliseconds between the input and the first changed poll ("none" when nothing
// changed within the time allowed). The same poll serves every window measured, so the program's
// panel and its reference (the capture box) are timed alike: from the input reaching the X server
// to the new pixels being on the screen.
//   input_to_paint X Y W H key KEYSYM[+KEYSYM...] [TIMEOUT_MS]
//   input_to_paint X Y W H click PX PY [TIMEOUT_MS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static XImage* grab(Display* d, Window root, int x, int y, unsigned w, unsigned h) {
  return XGetImage(d, root, x, y, w, h, AllPlanes, ZPixmap);
}

static int same(XImage* a, XImage* b) {
  size_t n = (size_t)a->bytes_per_line * a->height;
  return memcmp(a->data, b->data, n) == 0;
}

// Presses the keys of "ctrl+k" in order and releases them in reverse.
static int send_keys(Display* d, const char* combo) {
  KeyCode codes[8];
  int n = 0;
  char* text = strdup(combo);
  for (char* part = strtok(text, "+"); part && n < 8; part = strtok(NULL, "+")) {
    const char* name = strcmp(part, "ctrl") == 0 ? "Control_L" : strcmp(part, "alt") == 0 ? "Alt_L"
                     : strcmp(part, "shift") == 0 ? "Shift_L" : part;
    KeySym sym = XStringToKeysym(name);
    if (sym == NoSymbol) { fprintf(stderr, "unknown key %s\n", part); free(text); return 0; }
    codes[n++] = XKeysymToKeycode(d, sym);
  }
  free(text);
  for (int i = 0; i < n; i++) XTestFakeKeyEvent(d, codes[i], True, CurrentTime);
  for (int i = n - 1; i >= 0; i--) XTestFakeKeyEvent(d, codes[i], False, CurrentTime);
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 7) {
    fprintf(stderr, "usage: input_to_paint X Y W H key COMBO [TIMEOUT_MS] | X Y W H click PX PY [TIMEOUT_MS]\n");
    return 2;
  }
  int x = atoi(argv[1]), y = atoi(argv[2]);
  unsigned w = (unsigned)atoi(argv[3]), h = (unsigned)atoi(argv[4]);
  int click = strcmp(argv[5], "click") == 0;
  int timeout_arg = click ? 8 : 7;
  double timeout = argc > timeout_arg ? atof(argv[timeout_arg]) : 3000;
  Display* d = XOpenDisplay(NULL);
  if (!d) { fprintf(stderr, "no display\n"); return 2; }
  Window root = DefaultRootWindow(d);
  if (click) {
    XTestFakeMotionEvent(d, -1, atoi(argv[6]), atoi(argv[7]), CurrentTime);
    XSync(d, False);
  }
  XImage* before = grab(d, root, x, y, w, h);
  if (!before) { fprintf(stderr, "cannot read the screen\n"); return 2; }
  if (click) {
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
  } else if (!send_keys(d, argv[6])) {
    return 2;
  }
  XSync(d, False);
  double start = now_ms();
  for (;;) {
    XImage* shot = grab(d, root, x, y, w, h);
    double t = now_ms() - start;
    int changed = shot && !same(before, shot);
    if (shot) XDestroyImage(shot);
    if (changed) { printf("%.1f\n", t); break; }
    if (t > timeout) { printf("none\n"); break; }
  }
  XDestroyImage(before);
  XCloseDisplay(d);
  return 0;
}
