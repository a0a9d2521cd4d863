// Minisign signatures (Ed25519 through libsodium) over update packages.
//
// The public key is accepted in two forms: Base64 of the whole minisign public-key file (its
// comment line and its key line: the form of the build settings), or the bare key line that
// minisign prints (Base64 of "Ed", the 8-byte key id and the 32-byte Ed25519 key).
//
// A signature is Base64 of the whole .minisig file: an untrusted comment line, the signature line
// (Base64 of the algorithm, the key id and the 64-byte signature), the trusted comment line and
// the global signature over the signature and the trusted comment. Both algorithms are verified:
// "ED" signs the BLAKE2b-512 hash of the package (minisign's default), "Ed" the package itself
// (minisign -l). The key ids must match, and the trusted comment must carry a valid global
// signature.
//
// A valid signature alone would let an older signed package pass as a newer one (both carry the
// same key's signature), so the trusted comment, which is signed too, names what was signed:
//
//     timestamp:1767225600 file:vindle-0.1.6-linux-x86_64 version:0.1.6
//
// fields separated by spaces or tabs, each NAME:VALUE, in any order; `file` is the package's file
// name as the manifest's address ends, `version` the release's semantic version, and other fields
// (minisign's own `timestamp`, `hashed`) are allowed. check_signed_release() holds these against
// the offer before anything is replaced. Thread rules: none (pure; libsodium is initialised on
// first use).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "framework/updater_version.h"

namespace vindle {

struct MinisignKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> key{};
};

Result<MinisignKey> parse_minisign_public_key(std::string_view text);

// The signature's trusted comment (without "trusted comment: "), only when `signature` is a valid
// minisign signature of every byte of `package` by `key`.
Result<std::string> verify_minisign_signature(std::string_view package, std::string_view signature,
                                              const MinisignKey& key);

// The last segment of an address's path, without its query or fragment: the file name the
// trusted comment must name ("vindle-0.1.6" for "https://host/dl/vindle-0.1.6?x=1").
std::string package_file_name(std::string_view url);

// Success only when `trusted_comment` names exactly `file` and `version`, and that version is
// newer than `running`. The error says which of them the signature does not vouch for.
Status check_signed_release(std::string_view trusted_comment, std::string_view file,
                            std::string_view version, const SemanticVersion& running);

}  // namespace vindle
