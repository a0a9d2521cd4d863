// One scanner over validated JSON text serves the re-layout and the member split: it knows where
// a string, a scalar or a container ends, and nothing else.
#include "framework/json_text.h"

#include <nlohmann/json.hpp>

namespace vindle {
namespace {

using plain_json = nlohmann::json;

// Builds nothing; remembers the first error.
class Checker final : public nlohmann::json_sax<plain_json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) override {
    std::string what = error.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> the reason.
    if (const std::size_t colon = what.find(": "); colon != std::string::npos) {
      what = what.substr(colon + 2);
    }
    message = "not valid JSON at byte " + std::to_string(position) + ": " + what;
    return false;
  }

  std::string message;
};

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

bool ends_scalar(char c) { return is_space(c) || c == ',' || c == ':' || c == ']' || c == '}'; }

// `at` is the opening quote; answers the index just past the closing quote.
std::size_t string_end(std::string_view json, std::size_t at) {
  std::size_t i = at + 1;
  while (i < json.size()) {
    const std::size_t stop = json.find_first_of("\"\\", i);
    if (stop == std::string_view::npos) return json.size();
    if (json[stop] == '"') return stop + 1;
    i = stop + 2;  // an escape: the next byte cannot close the string
  }
  return json.size();
}

std::size_t scalar_end(std::string_view json, std::size_t at) {
  std::size_t i = at;
  while (i < json.size() && !ends_scalar(json[i])) ++i;
  return i;
}

// `at` is the first byte of a value; answers the index just past it.
std::size_t value_end(std::string_view json, std::size_t at) {
  if (json[at] == '"') return string_end(json, at);
  if (json[at] != '{' && json[at] != '[') return scalar_end(json, at);
  int depth = 0;
  std::size_t i = at;
  while (i < json.size()) {
    const char c = json[i];
    if (c == '"') {
      i = string_end(json, i);
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if ((c == '}' || c == ']') && --depth == 0) return i + 1;
    ++i;
  }
  return json.size();
}

std::size_t skip_space(std::string_view json, std::size_t i) {
  while (i < json.size() && is_space(json[i])) ++i;
  return i;
}

void new_line(std::string& out, int level) {
  out.push_back('\n');
  out.append(static_cast<std::size_t>(2 * level), ' ');
}

void lay_out(std::string_view json, int depth, bool pretty, std::string& out) {
  out.reserve(out.size() + json.size() + (pretty ? json.size() / 2 : 0));
  int level = depth;
  bool just_opened = false;  // the last token opened a container
  std::size_t i = 0;
  while (i < json.size()) {
    const char c = json[i];
    if (is_space(c)) {
      ++i;
      continue;
    }
    if (c == '}' || c == ']') {
      --level;
      if (pretty && !just_opened) new_line(out, level);
      out.push_back(c);
      just_opened = false;
      ++i;
      continue;
    }
    if (c == ',') {
      out.push_back(',');
      if (pretty) new_line(out, level);
      ++i;
      continue;
    }
    if (c == ':') {
      out.append(pretty ? ": " : ":");
      ++i;
      continue;
    }
    if (pretty && just_opened) new_line(out, level);
    just_opened = false;
    if (c == '{' || c == '[') {
      out.push_back(c);
      ++level;
      just_opened = true;
      ++i;
      continue;
    }
    const std::size_t end = c == '"' ? string_end(json, i) : scalar_end(json, i);
    out.append(json.substr(i, end - i));
    i = end;
  }
}

}  // namespace

Status validate_json(std::string_view text) {
  Checker checker;
  if (plain_json::sax_parse(text, &checker)) return ok_status();
  return Status::failure(checker.message.empty() ? "not valid JSON" : checker.message);
}

void append_pretty_json(std::string_view json, int depth, std::string& out) {
  lay_out(json, depth, true, out);
}

void append_compact_json(std::string_view json, std::string& out) { lay_out(json, 0, false, out); }

std::vector<std::pair<std::string, std::string_view>> object_members(std::string_view object) {
  std::vector<std::pair<std::string, std::string_view>> members;
  std::size_t i = skip_space(object, 0);
  if (i >= object.size() || object[i] != '{') return members;
  i = skip_space(object, i + 1);
  while (i < object.size() && object[i] == '"') {
    const std::size_t key_end = string_end(object, i);
    const plain_json key = plain_json::parse(object.substr(i, key_end - i), nullptr, false);
    i = skip_space(object, skip_space(object, key_end) + 1);  // past the ':'
    const std::size_t end = value_end(object, i);
    members.emplace_back(key.is_string() ? key.get<std::string>() : std::string(),
                         object.substr(i, end - i));
    i = skip_space(object, end);
    if (i < object.size() && object[i] == ',') i = skip_space(object, i + 1);
  }
  return members;
}

std::string json_string_literal(std::string_view text) {
  return plain_json(std::string(text)).dump(-1, ' ', false, plain_json::error_handler_t::replace);
}

}  // namespace vindle
