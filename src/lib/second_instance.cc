// The single-instance callback.
#include "lib/second_instance.h"

namespace vindle {

void on_second_instance(const std::function<void()>& show_main_window,
                        const std::vector<std::string>& /*args*/, const std::string& /*cwd*/) {
  show_main_window();
}

}  // namespace vindle
