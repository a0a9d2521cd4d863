// The environment the program's own children get: the one the program was started with. The
// program sets a few variables for itself and the libraries inside it (WebKit's renderer, chosen
// before WebKit starts); a browser it opens or the copy an update restarts must not take them for
// the user's own settings.
//
// Thread rules: set_own_variable() at start-up, before other threads read the environment; the
// readers may be called from any thread after that.
#pragma once

#include <string>
#include <vector>

namespace vindle {

// Sets `name` to `value` in this process's environment, and remembers how the program was
// started with it (unset, or its value then) for the children.
void set_own_variable(const std::string& name, const std::string& value);

// A variable that set_own_variable() changed, and its value when the program started (empty and
// `was_set` false when it was unset).
struct OwnVariable {
  std::string name;
  bool was_set = false;
  std::string started_value;
};
std::vector<OwnVariable> own_variables();

// This process's environment ("NAME=value" entries) with every own variable back as the program
// was started with it: the environment for a child program.
std::vector<std::string> child_environment();

}  // namespace vindle
