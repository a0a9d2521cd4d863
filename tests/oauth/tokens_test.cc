// Decoding Google's token answer and the answer the pages get.
#include "oauth/tokens.h"

#include <gtest/gtest.h>

namespace vindle {
namespace {

// Only the four known fields are kept; other keys are ignored, including a nested object that
// reuses the name access_token with a number.
TEST(Tokens, DecodesTheFourFieldsAndIgnoresOthers) {
  Result<Tokens> tokens = parse_tokens(
      R"({"access_token":"a","expires_in":3599,"scope":"openid email","token_type":"Bearer",)"
      R"("id_token":"i","refresh_token":"r","nested":{"access_token":5,"x":[1,{}]}})");
  ASSERT_TRUE(tokens.ok()) << tokens.error();
  EXPECT_EQ(tokens.value().access_token, "a");
  EXPECT_EQ(tokens.value().expires_in, 3599u);
  EXPECT_EQ(tokens.value().id_token, "i");
  EXPECT_EQ(tokens.value().refresh_token, "r");

  // expires_in accepts the largest unsigned 64-bit value and access_token may be empty, while
  // absent optional fields stay empty.
  Result<Tokens> minimal = parse_tokens(R"({"expires_in":18446744073709551615,"access_token":""})");
  ASSERT_TRUE(minimal.ok()) << minimal.error();
  EXPECT_EQ(minimal.value().expires_in, 18446744073709551615u);
  EXPECT_FALSE(minimal.value().id_token);
  EXPECT_FALSE(minimal.value().refresh_token);
}

TEST(Tokens, RefusesWhatIsNotATokenSet) {
  // Each body is paired with its exact error text; malformed JSON names the 1-based byte where
  // reading failed, so the stray "x" after the closed object is byte 37, and a truncated or empty
  // body points one past its end.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {R"({"expires_in":1})", "missing field `access_token`"},
      {R"({"access_token":"a"})", "missing field `expires_in`"},
      {R"({"access_token":"a","expires_in":1,"access_token":"b"})",
       "duplicate field `access_token`"},
      {R"({"access_token":"a","expires_in":"3599"})", "invalid type: string, expected u64"},
      {R"({"access_token":"a","expires_in":-1})", "invalid value: integer `-1`, expected u64"},
      {R"({"access_token":"a","expires_in":1.5})", "invalid type: floating point, expected u64"},
      {R"({"access_token":null,"expires_in":1})", "invalid type: null, expected a string"},
      {R"({"access_token":"a","expires_in":1,"id_token":{}})",
       "invalid type: map, expected a string"},
      {R"({"access_token":"a","expires_in":1,"refresh_token":[]})",
       "invalid type: sequence, expected a string"},
      {R"(["access_token"])", "invalid type: sequence, expected struct Tokens"},
      {R"("ya29.secret")", "invalid type: string, expected struct Tokens"},
      {"", "invalid JSON at byte 1"},
      {R"({"access_token":"ya29.secret-value)", "invalid JSON at byte 35"},
      {R"({"access_token":"a","expires_in":1} x)", "invalid JSON at byte 37"},
  };
  for (const auto& [body, message] : rows) {
    SCOPED_TRACE(body);
    Result<Tokens> tokens = parse_tokens(body);
    ASSERT_FALSE(tokens.ok());
    EXPECT_EQ(tokens.error(), message);
    // Several bodies contain "secret", so its absence proves that error texts name only fields and
    // types, never the content.
    EXPECT_EQ(tokens.error().find("secret"), std::string::npos) << "never echoes the body";
  }
}

TEST(Tokens, ThePagesNeverGetTheRefreshToken) {
  // tokens_to_json writes access_token and expires_in, adds id_token only when set, and never
  // writes refresh_token.
  Tokens tokens{.access_token = "a", .expires_in = 3599, .id_token = "i", .refresh_token = "r"};
  EXPECT_EQ(tokens_to_json(tokens).dump(),
            R"({"access_token":"a","expires_in":3599,"id_token":"i"})");
  tokens.id_token.reset();
  EXPECT_EQ(tokens_to_json(tokens).dump(), R"({"access_token":"a","expires_in":3599})");
}

}  // namespace
}  // namespace vindle
