// The process entry: everything happens in run(), which never returns.
#include "lib/run.h"

int main() { vindle::run(); }
