// Strict decoding of the token answer through nlohmann's SAX interface, which lets a repeated key
// and a parse error be reported without exceptions and without echoing the body.
#include "oauth/tokens.h"

#include <array>

namespace vindle {
namespace {

using Json = nlohmann::ordered_json;

// The first four enumerators index kFieldNames and seen_; kOther stands for any other key, whose
// values are skipped.
enum class Field { kAccessToken, kExpiresIn, kIdToken, kRefreshToken, kOther };
constexpr std::array<std::string_view, 4> kFieldNames = {"access_token", "expires_in", "id_token",
                                                         "refresh_token"};

// Collects the fields from SAX events. depth_ is 1 inside the top object and field_ is its current
// key; a callback that returns false stops the parse with its message in error_.
class TokensReader final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return value("null"); }
  bool boolean(bool v) override { return value(v ? "boolean `true`" : "boolean `false`"); }
  // nlohmann sends only negative integers here, so an expires_in of -1 fails with "invalid value:
  // integer `-1`, expected u64".
  bool number_integer(number_integer_t v) override {
    if (!at_field()) return value("integer");
    if (field_ == Field::kExpiresIn)
      return fail("invalid value: integer `" + std::to_string(v) + "`, expected u64");
    return value("integer `" + std::to_string(v) + "`");
  }
  bool number_unsigned(number_unsigned_t v) override {
    if (at_field() && field_ == Field::kExpiresIn) {
      tokens_.expires_in = v;
      return true;
    }
    return value("integer `" + std::to_string(v) + "`");
  }
  bool number_float(number_float_t, const string_t&) override { return value("floating point"); }
  // Token strings are moved in and never quoted in a message. A string under expires_in fails as
  // "invalid type: string, expected u64".
  bool string(string_t& v) override {
    if (!at_field()) return value("string");
    switch (field_) {
      case Field::kAccessToken:
        tokens_.access_token = std::move(v);
        return true;
      case Field::kIdToken:
        tokens_.id_token = std::move(v);
        return true;
      case Field::kRefreshToken:
        tokens_.refresh_token = std::move(v);
        return true;
      default:
        return value("string");
    }
  }
  bool binary(binary_t&) override { return value("bytes"); }
  // Depth 0 opens the top object. A nested object is skipped under an unknown key but fails under
  // a known one.
  bool start_object(std::size_t) override {
    if (depth_ == 0) {
      ++depth_;
      return true;
    }
    if (!at_field_start()) return enter();
    return value("map") && enter();
  }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override {
    // A top-level array fails at once, so depth_ returns to 0 only when the top object closes.
    if (depth_ == 0) return fail("invalid type: sequence, expected struct Tokens");
    if (!at_field_start()) return enter();
    return value("sequence") && enter();
  }
  bool end_array() override { return leave(); }
  // Keys below the top level are ignored. A known key seen twice fails, even when its first value
  // was accepted.
  bool key(string_t& name) override {
    if (depth_ != 1) return true;
    field_ = Field::kOther;
    for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
      if (name != kFieldNames[i]) continue;
      if (seen_[i]) return fail("duplicate field `" + std::string(kFieldNames[i]) + "`");
      seen_[i] = true;
      field_ = static_cast<Field>(i);
    }
    return true;
  }
  // The token text nlohmann passes is dropped, so the message holds only the byte offset and never
  // body content.
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    return fail("invalid JSON at byte " + std::to_string(position));
  }

  // Errors are checked first, then the top object. Only access_token and expires_in are required;
  // id_token and refresh_token stay empty when absent.
  Result<Tokens> finish(bool parsed) {
    if (!parsed || !error_.empty())
      return Result<Tokens>::failure(error_.empty() ? "invalid JSON" : error_);
    if (!top_is_object_) return Result<Tokens>::failure("invalid type: expected struct Tokens");
    for (std::size_t i = 0; i < 2; ++i) {
      if (!seen_[i])
        return Result<Tokens>::failure("missing field `" + std::string(kFieldNames[i]) + "`");
    }
    return std::move(tokens_);
  }

  // A top-level value that is not an object arrives as a scalar at depth 0.
  bool top_scalar(const std::string& found) {
    return fail("invalid type: " + found + ", expected struct Tokens");
  }

 private:
  bool at_field() const { return depth_ == 1 && field_ != Field::kOther; }
  bool at_field_start() const { return depth_ == 1; }
  bool enter() {
    ++depth_;
    return true;
  }
  bool leave() {
    --depth_;
    if (depth_ == 0) top_is_object_ = true;
    return true;
  }
  // A value that is not the one the current field wants (or any value of an unknown field).
  bool value(const std::string& found) {
    if (depth_ == 0) return top_scalar(found);
    if (!at_field()) return true;
    const bool wants_integer = field_ == Field::kExpiresIn;
    return fail("invalid type: " + found + ", expected " + (wants_integer ? "u64" : "a string"));
  }
  // Keeps only the first message.
  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  Tokens tokens_;
  std::array<bool, 4> seen_{};
  Field field_ = Field::kOther;
  int depth_ = 0;
  bool top_is_object_ = false;
  std::string error_;
};

}  // namespace

Result<Tokens> parse_tokens(std::string_view body) {
  TokensReader reader;
  // The strict flag makes any text after the closing brace a parse error.
  const bool parsed = Json::sax_parse(body, &reader, nlohmann::detail::input_format_t::json, true);
  return reader.finish(parsed);
}

// Leaves out the refresh token; ordered_json keeps the keys in insertion order.
nlohmann::ordered_json tokens_to_json(const Tokens& tokens) {
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  answer["access_token"] = tokens.access_token;
  answer["expires_in"] = tokens.expires_in;
  if (tokens.id_token) answer["id_token"] = *tokens.id_token;
  return answer;
}

}  // namespace vindle
