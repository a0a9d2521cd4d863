// JSON kept as text: validation, re-layout and the members of an object, each in one linear pass.
//
// The settings store keeps values as the JSON text the page sent, so a document of many thousand
// records is never built as a tree (an insertion-ordered tree costs quadratic time in the keys of
// one object). Validation goes through nlohmann's SAX parser, which builds nothing; the other
// functions take text that has been validated and only move white space: strings, numbers and
// literals are copied byte for byte, so a value keeps its escapes, its number spelling and its key
// order.
//
// Thread rules: pure functions, any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/result.h"

namespace vindle {

// Accepts exactly one JSON value (RFC 8259, UTF-8, surrounding white space allowed). The error
// says what is wrong and at which byte.
Status validate_json(std::string_view text);

// Appends validated `json` laid out with two-space indentation as if it started `depth` levels
// deep: the layout nlohmann's dump(2) writes (one member or element per line, "key": value,
// empty containers as {} and []).
void append_pretty_json(std::string_view json, int depth, std::string& out);

// Appends validated `json` without any white space outside strings.
void append_compact_json(std::string_view json, std::string& out);

// The members of a validated JSON object, in their order: the decoded key and the value's text
// (a view into `object`). Nothing for any other kind of value.
std::vector<std::pair<std::string, std::string_view>> object_members(std::string_view object);

// `text` as a JSON string literal (quotes included; invalid UTF-8 replaced).
std::string json_string_literal(std::string_view text);

}  // namespace vindle
