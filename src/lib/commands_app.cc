/*
 * Builds a CommandContext whose callbacks capture the App by reference. Events go to app.emit,
 * diagnostic lines go to standard error and are flushed at once, and quit requests go to app.quit.
 */
#include "lib/commands_app.h"

#include <cstdio>
#include <string>

namespace vindle {

CommandContext command_context(App& app) {
  return CommandContext{
      app.platform(),
      app.try_shared_state<Placements>(),
      app.try_state<AppBarState>(),
      app.try_state<PopupSticky>(),
      [&app](std::string_view event, const nlohmann::ordered_json& payload) {
        app.emit(event, payload);
      },
      [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
      },
      [&app](int code) { app.quit(code); },
  };
}

}  // namespace vindle
