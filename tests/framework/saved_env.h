// Restoring environment variables that a test changes.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace vindle::testing {

// Restores an environment variable when the test (or scope) ends.
class SavedEnv {
 public:
  explicit SavedEnv(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    if (value != nullptr) value_ = value;
  }
  ~SavedEnv() {
    if (value_) {
      setenv(name_, value_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  SavedEnv(const SavedEnv&) = delete;
  SavedEnv& operator=(const SavedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> value_;
};

// Sets (or, for nullptr, unsets) an environment variable for one scope.
class ScopedEnv final {
 public:
  ScopedEnv(const char* name, const char* value) : saved_(name) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  SavedEnv saved_;
};

}  // namespace vindle::testing
