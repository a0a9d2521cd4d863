// The page host script's messages as the backend takes them: the view's token first, then the
// message, which goes on without the token and without having been parsed.
#include "platform/gtk/page_script.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vindle::platform::gtk {
namespace {

TEST(PageScriptTest, AMessageGoesOnOnlyWithTheViewsTokenInItsPlace) {
  const std::string token = "0123456789abcdef0123456789abcdef";
  struct Row {
    std::string text;
    std::optional<std::string> body;
  };
  const std::vector<Row> rows = {
      {R"({"token":")" + token + R"(","type":"ready"})", R"({"type":"ready"})"},
      {R"({"token":")" + token + R"(","type":"invoke","cmd":"store.set_text","args":{"text":"{\"token\":1}"}})",
       R"({"type":"invoke","cmd":"store.set_text","args":{"text":"{\"token\":1}"}})"},
      {R"({"token":"ffff","type":"ready"})", std::nullopt},
      {R"({"type":"ready","token":")" + token + R"("})", std::nullopt},
      {R"( {"token":")" + token + R"(","type":"ready"})", std::nullopt},
      {R"({"token":")" + token + R"("})", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(message_without_token(row.text, token), row.body) << row.text;
  }
  EXPECT_EQ(message_without_token(R"({"token":"","type":"ready"})", ""), std::nullopt);
}

// The bridge script starts every message with a string literal of its own; what it posts is what
// the backend takes, whatever characters the token holds.
TEST(PageScriptTest, TheBridgeScriptPostsTheTokenAsTheBackendTakesIt) {
  for (const std::string token : {"0123456789abcdef0123456789abcdef", "a\"b\\c"}) {
    const std::string script = page_bridge_script(token);
    const std::string key = "const prefix = ";
    const size_t at = script.find(key);
    ASSERT_NE(at, std::string::npos);
    const size_t end = script.find(";\n", at);
    const auto literal = nlohmann::json::parse(script.substr(at + key.size(), end - at - key.size()));
    const std::string posted = literal.get<std::string>() + R"("type":"ready"})";
    EXPECT_EQ(message_without_token(posted, token), R"({"type":"ready"})") << script;
  }
  EXPECT_EQ(page_host_script("main", "{}").find("token"), std::string::npos);
}

}  // namespace
}  // namespace vindle::platform::gtk
