// JSON kept as text: validation, re-layout and the members of an object, each in one linear pass,
// and a linear way to a tree for what must become one.
//
// The settings store keeps values as the JSON text the page sent, so a document of many thousand
// records is never built as a tree (nlohmann's insertion-ordered tree costs quadratic time in the
// keys of one object when it is parsed). Validation checks the grammar alone (json_grammar.h),
// which reads a document of megabytes in a few milliseconds without taking any memory, and accepts
// what tree parsers refuse: numbers beyond every double, escaped lone surrogates, any nesting.
// The layout functions take text that has been validated and only move white space: strings,
// numbers and literals are copied byte for byte, so a value keeps its escapes, its number spelling
// and its key order.
//
// Thread rules: pure functions, any thread.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace vindle {

// How many levels of nesting the layout indents; a document of records is far shallower.
inline constexpr int kIndentedLevels = 16;

// Accepts exactly one JSON value (RFC 8259, UTF-8, surrounding white space allowed). The error
// says what is wrong and at which byte.
Status validate_json(std::string_view text);

// Appends validated `json` laid out with two-space indentation as if it started `depth` levels
// deep: the layout nlohmann's dump(2) writes (one member or element per line, "key": value,
// empty containers as {} and []) down to kIndentedLevels levels, and compact below them, so the
// text stays linear in the input's size whatever its depth (indenting every level would make it
// quadratic in the depth). Text that is not valid JSON gives some text, never a fault.
void append_pretty_json(std::string_view json, int depth, std::string& out);

// The same, handing `out` to `drain` whenever it holds `chunk` bytes or more, so a large value
// never sits whole in memory; `drain` empties `out` and answers false to stop (the answer then
// is false too).
bool append_pretty_json(std::string_view json, int depth, std::string& out, std::size_t chunk,
                        const std::function<bool(std::string&)>& drain);

// Appends validated `json` without any white space outside strings.
void append_compact_json(std::string_view json, std::string& out);

// The same in place: `json` loses its white space outside strings in its own buffer, so a text of
// megabytes needs no second one.
void compact_json_in_place(std::string& json);

// Appends validated `json` with every character beyond ASCII written as its \u escape (a pair
// of them beyond U+FFFF): the same value in ASCII alone. A web engine keeps an ASCII text at one
// byte a character all the way to the page, where one accented letter anywhere makes it convert
// and carry the whole text at two. Bytes that are not UTF-8 become U+FFFD.
void append_ascii_json(std::string_view json, std::string& out);

// The members of a validated JSON object, in their order: the decoded key (an escaped lone
// surrogate in it read as U+FFFD) and the value's text (a view into `object`). Nothing for any
// other kind of value.
std::vector<std::pair<std::string, std::string_view>> object_members(std::string_view object);

// `text` parsed into a tree in linear time: objects keep their members' order, and a repeated key
// keeps its last value in the place of its first (as nlohmann's parser does).
Result<nlohmann::ordered_json> parse_json_tree(std::string_view text);

// Whether `text` is valid UTF-8 (NUL bytes included).
bool is_valid_utf8(std::string_view text);

// `text` as a JSON string literal (quotes included; invalid UTF-8 replaced).
std::string json_string_literal(std::string_view text);

}  // namespace vindle
