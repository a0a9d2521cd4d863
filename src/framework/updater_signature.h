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
// signature. Thread rules: none (pure; libsodium is initialised on first use).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/result.h"

namespace vindle {

struct MinisignKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> key{};
};

Result<MinisignKey> parse_minisign_public_key(std::string_view text);

// Success only when `signature` is a valid minisign signature of every byte of `package` by `key`.
Status verify_minisign_signature(std::string_view package, std::string_view signature,
                                 const MinisignKey& key);

}  // namespace vindle
