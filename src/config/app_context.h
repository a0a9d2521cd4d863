// The application manifest, compiled in: the program's identity, its five windows, the security
// and updater settings of its web views, the command permission table, the embedded pages and the
// package information. No configuration file is read at run time; the updater's address and key
// come from the run-time configuration (config/runtime_config.h), whose defaults the build sets.
//
// `build_app_context` turns the manifest into one `AppContext` value. It runs once, on the
// start-up thread that builds the context, and cannot fail; the framework builder then consumes
// the value on the main thread. The value is immutable after that.
#pragma once

#include "config/runtime_config.h"
#include "framework/app_context.h"

namespace vindle {

// The manifest as one value, serving its pages from `assets`, with the updater of `config`.
AppContext build_app_context(AssetProvider assets,
                             const RuntimeConfig& config = build_default_config());

}  // namespace vindle
