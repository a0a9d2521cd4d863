// What the running program does when a second copy is started: it shows its panel. The second
// copy's arguments and working directory are not looked at, and no event is sent. Runs on the
// main thread of the running copy.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vindle {

// `show_main_window` shows the panel without activating it, restores it and focuses it, ignoring
// every failure.
void on_second_instance(const std::function<void()>& show_main_window,
                        const std::vector<std::string>& args, const std::string& cwd);

}  // namespace vindle
