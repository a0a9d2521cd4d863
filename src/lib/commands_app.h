// The command context of the running application: its platform, its managed `Placements`,
// `AppBarState` and `PopupSticky`, its events to the pages and standard error for diagnostic
// lines.
//
// Thread rules: main thread; the context refers to `app`, which must outlive it.
#pragma once

#include "framework/app.h"
#include "lib/commands.h"

namespace vindle {

CommandContext command_context(App& app);

}  // namespace vindle
