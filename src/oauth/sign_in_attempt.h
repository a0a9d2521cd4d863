// The body of one sign-in attempt's thread (see listener.h): a poll loop over the listening
// socket, a wake-up descriptor and every open connection, each connection with its own deadline.
//
// Thread rules: runs on the attempt's own thread; shares nothing but `emit`.
#pragma once

#include <string>

#include "framework/connection_crowd.h"
#include "oauth/listener.h"

namespace vindle {

// Serves `listener` (bound, listening, non-blocking) until a redirect carrying `state` was
// answered (one carrying any other state is a 404 like every other request), the deadline
// passed with no connection left, the listener failed, or `wake` became readable. Keeps no more
// connections than `share` allows. Closes `listener` and every connection; `wake` stays the
// caller's.
void serve_sign_in_attempt(int listener, int wake, const std::string& state,
                           const EventEmitter& emit, const ListenerOptions& options,
                           ConnectionBudget::Share& share);

}  // namespace vindle
