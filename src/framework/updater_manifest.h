// The update manifest (docs/update-manifest.md): what the update server publishes at
// "/updates/latest.json", and what it offers this build.
//
// A manifest offers an update to this build only when its version is newer than the running one
// (semantic-version order) and it lists a package for this build's platform; a manifest that
// offers nothing is not an error. A manifest that cannot be read (not JSON, a required field
// missing or of the wrong kind, a package address that is not https) is an error that says what
// is wrong. Thread rules: none (pure).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "framework/updater_version.h"

namespace vindle {

// This build's key in the manifest's "platforms": operating system and processor, fixed when
// the program is compiled ("linux-x86_64" on 64-bit x86 Linux).
std::string_view updater_platform();

struct UpdateOffer {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> date;
  std::string url;        // https address of the package
  std::string signature;  // Base64 of the package's .minisig file
};

// Nothing when the manifest offers no update for `platform` newer than `running`.
Result<std::optional<UpdateOffer>> read_update_manifest(std::string_view text,
                                                        std::string_view platform,
                                                        const SemanticVersion& running);

}  // namespace vindle
