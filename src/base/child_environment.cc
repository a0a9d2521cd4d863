// See child_environment.h.
#include "base/child_environment.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>

extern char** environ;

namespace vindle {
namespace {

std::mutex g_mutex;
// One entry per name, in the order names were first set, each holding how the variable stood when
// the program started; repeated calls for a name change only the live environment.
std::vector<OwnVariable> g_own;  // guarded by g_mutex

}  // namespace

void set_own_variable(const std::string& name, const std::string& value) {
  std::lock_guard lock(g_mutex);
  const bool known = std::any_of(g_own.begin(), g_own.end(),
                                 [&](const OwnVariable& v) { return v.name == name; });
  // Only the first call for a name reads getenv, so a later call never records the program's own
  // earlier value as the started one.
  if (!known) {
    const char* started = std::getenv(name.c_str());
    g_own.push_back({name, started != nullptr, started ? started : ""});
  }
  ::setenv(name.c_str(), value.c_str(), 1);
}

std::vector<OwnVariable> own_variables() {
  std::lock_guard lock(g_mutex);
  return g_own;
}

std::vector<std::string> child_environment() {
  std::lock_guard lock(g_mutex);
  std::vector<std::string> out;
  // Own names are dropped from the live entries and re-added below with their started values; one
  // that was unset at start appears nowhere.
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    // An entry without '=' makes find return npos, so its whole text is taken as the name.
    const std::string_view name = text.substr(0, text.find('='));
    const bool own = std::any_of(g_own.begin(), g_own.end(),
                                 [&](const OwnVariable& v) { return v.name == name; });
    if (!own) out.emplace_back(text);
  }
  for (const OwnVariable& v : g_own) {
    if (v.was_set) out.push_back(v.name + "=" + v.started_value);
  }
  return out;
}

}  // namespace vindle
