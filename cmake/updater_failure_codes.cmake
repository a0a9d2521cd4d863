# Writes the updater's failure causes as C++ (the enum UpdaterFailure, the list of every cause and
# each cause's code) from web/src/data/updaterFailureCodes.json, the one list the pages import
# too: a cause added there reaches both tiers, and the pages' typecheck asks for its text.
#   cmake -DCODES=…/updaterFailureCodes.json -DOUTPUT=…/updater_failure_codes.h -P updater_failure_codes.cmake
file(READ "${CODES}" json)
string(JSON count ERROR_VARIABLE error LENGTH "${json}")
if(error)
  message(FATAL_ERROR "${CODES}: ${error}")
endif()
string(JSON kind TYPE "${json}")
if(NOT kind STREQUAL "OBJECT" OR count EQUAL 0)
  message(FATAL_ERROR "${CODES}: expected an object of code: what it means")
endif()

set(enumerators "")
set(every "")
set(codes "")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON code MEMBER "${json}" ${index})
  string(JSON meaning GET "${json}" "${code}")
  if(NOT code MATCHES "^UPDATER_[A-Z]+(_[A-Z]+)*$")
    message(FATAL_ERROR "${CODES}: \"${code}\" is not UPDATER_ and upper-case words")
  endif()
  if(meaning MATCHES "[\n\r]")
    message(FATAL_ERROR "${CODES}: what ${code} means must fit on one line")
  endif()
  # UPDATER_NOT_CONFIGURED -> kNotConfigured
  string(REGEX REPLACE "^UPDATER_" "" rest "${code}")
  string(REPLACE "_" ";" words "${rest}")
  set(name "k")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 first)
    string(SUBSTRING "${word}" 1 -1 tail)
    string(TOLOWER "${tail}" tail)
    string(APPEND name "${first}${tail}")
  endforeach()
  string(APPEND enumerators "  ${name},  // ${meaning}\n")
  string(APPEND every "    UpdaterFailure::${name},\n")
  string(APPEND codes "    \"${code}\",\n")
endforeach()

set(text "// Generated at build time from web/src/data/updaterFailureCodes.json by
// cmake/updater_failure_codes.cmake: add or change a cause there, not here.
#pragma once

#include <array>
#include <string_view>

namespace vindle {

enum class UpdaterFailure {
${enumerators}};

// Every cause once, in the enum's order (that of their codes: the JSON reader sorts them).
inline constexpr std::array<UpdaterFailure, ${count}> kUpdaterFailures = {
${every}};

// The code of each cause, in the enum's order: what the pages see.
inline constexpr std::array<std::string_view, ${count}> kUpdaterFailureCodes = {
${codes}};

}  // namespace vindle
")
# Rewritten only when it changes, so that a touched JSON rebuilds nothing it does not have to.
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
