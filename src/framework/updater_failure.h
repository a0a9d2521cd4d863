// Why an updater operation failed, as a code the pages can act on. Every failure text of the
// updater starts with its code and ": " ("UPDATER_HTTP_STATUS: no se pudo descargar la
// actualización: el servidor respondió 404"); the rest is the sentence for the log. The pages
// choose what to tell the user from the code alone (web/src/data/updateFailure.ts). The causes
// (the enum UpdaterFailure, kUpdaterFailures, kUpdaterFailureCodes) are generated at build time
// from web/src/data/updaterFailureCodes.json, the list the pages import: a cause is added there,
// and the pages' typecheck then asks for its text, so it cannot reach them as somebody else's.
// Thread rules: none (pure).
#pragma once

#include <string>
#include <string_view>

#include "framework/updater_failure_codes.h"

namespace vindle {

// "UPDATER_NOT_CONFIGURED" and so on: the code as the pages see it.
std::string_view updater_failure_code(UpdaterFailure failure);

// `text` led by the code of `failure`: "CODE: text".
std::string coded_failure(UpdaterFailure failure, std::string_view text);

// `coded` (a text from coded_failure) with `step` put between its code and its sentence:
// "CODE: step" + the sentence. A text without a code is led by `step` alone.
std::string with_step(std::string_view step, std::string_view coded);

}  // namespace vindle
