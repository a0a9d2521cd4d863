// Reads the updater settings that the build passes as compile definitions.
#include "config/updater_settings.h"

#ifndef VINDLE_UPDATER_ENDPOINT
#error "VINDLE_UPDATER_ENDPOINT must be defined by the build"
#endif
#ifndef VINDLE_UPDATER_PUBKEY
#error "VINDLE_UPDATER_PUBKEY must be defined by the build"
#endif

namespace vindle {

std::string_view updater_endpoint() { return VINDLE_UPDATER_ENDPOINT; }

std::string_view updater_pubkey() { return VINDLE_UPDATER_PUBKEY; }

}  // namespace vindle
