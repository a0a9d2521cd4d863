// The process entry: everything happens in run(), which never returns. The entry alone chooses
// the backend: the program runs on GTK and WebKitGTK.
#include "lib/run.h"
#include "platform/gtk/gtk_platform.h"

int main() { vindle::run(vindle::platform::make_gtk_platform); }
