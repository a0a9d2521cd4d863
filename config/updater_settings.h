// The updater's build-time settings: the update manifest's address and the minisign public key
// that verifies every downloaded package. Both are fixed when the program is built (CMake cache
// variables VINDLE_UPDATER_ENDPOINT and VINDLE_UPDATER_PUBKEY); nothing at run time changes them.
// Only the public half of the signing key is ever built in.
#pragma once

#include <string_view>

namespace vindle {

// An HTTPS address whose path is "/updates/latest.json".
std::string_view updater_endpoint();

// Base64 of the two-line minisign public-key file (comment line, then key id and Ed25519 key).
std::string_view updater_pubkey();

}  // namespace vindle
