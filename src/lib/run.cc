#include "lib/run.h"

#include <cstdio>
#include <cstdlib>

namespace vindle {

void run() {
  std::fprintf(stderr, "no se pudo iniciar Vindle: the application framework is not built yet\n");
  std::exit(1);
}

}  // namespace vindle
