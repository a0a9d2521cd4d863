// The characters a JSON string literal spells, for the texts the store must read rather than copy:
// the keys of a store file's outermost object, and keys compared for a repeat.
//
// An escaped lone surrogate ("\ud800") is valid JSON that a page reads as one UTF-16 unit, and no
// UTF-8 text can hold it: a caller says whether it is kept apart from every other character (its
// three-byte generalised UTF-8 form, which no valid UTF-8 text contains: two keys then compare
// equal exactly when a page's reading of them does) or replaced by U+FFFD, to name a key in a
// file that must be UTF-8.
//
// Thread rules: pure functions, any thread.
#pragma once

#include <string>
#include <string_view>

namespace vindle {

enum class LoneSurrogate { kKeepApart, kReplace };

// Appends what the body of a validated string literal (the text between its quotes) spells to
// `out`; answers whether it held a lone surrogate.
bool append_json_string_chars(std::string_view body, LoneSurrogate lone, std::string& out);

}  // namespace vindle
