// The body of one sign-in attempt's thread (see listener.h): a poll loop over the listening
// socket, a wake-up descriptor and every open connection, each connection with its own deadline.
//
// Thread rules: runs on the attempt's own thread; shares nothing but `emit`.
#pragma once

#include "oauth/listener.h"

namespace vindle {

// Serves `listener` (bound, listening, non-blocking) until a redirect was answered, the deadline
// passed with no connection left, the listener failed, or `wake` became readable. Closes
// `listener` and every connection; `wake` stays the caller's.
void serve_sign_in_attempt(int listener, int wake, const EventEmitter& emit,
                           const ListenerOptions& options);

}  // namespace vindle
