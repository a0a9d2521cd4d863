// run(): the start-up routine. Assembles the application, gives the main thread to the event loop
// and ends the process when the loop ends. Never returns.
#pragma once

namespace vindle {

[[noreturn]] void run();

}  // namespace vindle
