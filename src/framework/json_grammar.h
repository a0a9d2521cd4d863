// The grammar of JSON text (RFC 8259) and nothing more: whether bytes spell exactly one value.
//
// The store keeps values as text and never interprets them, so what it must refuse is text that
// is not JSON, not values that some reader could not hold: a number beyond every floating-point
// range (1e400) and an escaped lone surrogate ("\ud800") are valid JSON that the pages read, and
// tree parsers refuse both. Strings must be UTF-8 (RFC 3629; an encoded surrogate is not). The
// check keeps one byte per open container, so any depth costs memory linear in it and no stack.
//
// The same pass can also note what a page's reading of the text would not keep as written
// (JsonFindings), so a store file is read once at load.
//
// Thread rules: a pure function, any thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/result.h"

namespace vindle {

// Accepts exactly one JSON value, with white space around it allowed. The error reads
// "not valid JSON at byte N: REASON", N counting from 1 (the end of the text is its size + 1).
Status check_json_grammar(std::string_view text);

// What a reader of valid text would not keep as it is written.
struct JsonFindings {
  // An object, at any depth, names one key twice; keys compare as they read ("t" and "\u0074"
  // are one key, "\ud800" and "\ud801" two): a reader keeps only one of the values.
  bool repeated_key = false;
  // A number that a page reads as another value (json_number.h).
  bool inexact_number = false;
  // A key of the outermost object holding an escaped lone surrogate, which the store names with
  // U+FFFD in its place (json_string.h).
  bool renamed_top_key = false;
  bool any() const { return repeated_key || inexact_number || renamed_top_key; }
};

// check_json_grammar and, in the same pass, what `findings` lists (left as it is on a failure).
Status check_json_grammar(std::string_view text, JsonFindings& findings);

// The one UTF-8 check of the store's text work (RFC 3629: no overlong form, no surrogate, nothing
// past U+10FFFF): the character whose sequence starts at `text[at]` and that sequence's length;
// length 0 when no well-formed sequence starts there.
struct Utf8Char {
  char32_t code_point = 0;
  std::size_t length = 0;
};
Utf8Char utf8_char_at(std::string_view text, std::size_t at);

}  // namespace vindle
