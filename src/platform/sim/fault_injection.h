// A forwarding Platform that fails chosen calls of the platform it wraps, for tests of error
// paths. Failing calls do not reach the wrapped platform.
//
// Operations are named after the methods: "set_position", "show", "create_window", "post", the
// launcher's "open", ...
// A name may be qualified with a window label ("popup.set_size") to fail only that window's call.
// Each fail_next() arms one failure; several armed failures of one operation fire in turn.
//
// Thread rules: those of the wrapped platform; arming is single-threaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vindle::platform {

class FaultInjectingPlatform : public Platform {
 public:
  virtual void fail_next(std::string_view operation, std::string message) = 0;
};

// `inner` must outlive the wrapper.
std::unique_ptr<FaultInjectingPlatform> make_fault_injecting_platform(Platform& inner);

}  // namespace vindle::platform
