// Store files holding what a page cannot keep as written: a number a page reads as another value
// and a top-level key holding a lone surrogate. The file is copied aside byte for byte before
// anything saves, the read says why, and every key keeps a name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "framework/store_file.h"
#include "framework/test_dirs.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;

struct RepairCase {
  const char* name;
  std::string text;
  std::optional<AsideReason> kept;
  std::vector<std::string> keys;  // the entries read, in their order
};

std::vector<RepairCase> repair_cases() {
  return {
      {"a record's unknown field beyond a double's digits",
       R"({"state": {"data": {"items": {"i1": {"id": "i1", "futureBig": 12345678901234567891}}}}})",
       AsideReason::kInexactNumber, {"state"}},
      {"a number beyond a double's range", R"({"state": {"v": [1, 2, 1e400]}})",
       AsideReason::kInexactNumber, {"state"}},
      {"numbers a page writes back with the same value",
       R"({"state": {"v": [1.0, 1.50E+02, -0, 1767225600000, 0.30000000000000004]}})", std::nullopt,
       {"state"}},
      {"a big number inside a string is text", R"({"state": {"v": "12345678901234567891"}})",
       std::nullopt, {"state"}},
      {"a top-level key holding a lone surrogate", R"({"state": {"a": 1}, "extra\ud800": 1})",
       AsideReason::kRenamedKey, {"state", "extra\xEF\xBF\xBD"}},
      {"a lone surrogate deeper down is the page's to read",
       R"({"state": {"k\ud800": "\udc00"}, "ok\u00e9": 2})", std::nullopt, {"state", "ok\xC3\xA9"}},
      {"a repeated key goes first", R"({"state": {"a": 1, "a": 1e400}, "x\udfff": 0})",
       AsideReason::kRepeatedKey, {"state", "x\xEF\xBF\xBD"}},
  };
}

TEST(StoreFileRepairsTest, WhatAPageCannotKeepIsCopiedAsideAndEveryKeyKeepsAName) {
  for (const RepairCase& c : repair_cases()) {
    SCOPED_TRACE(c.name);
    testing::TempDir temp;
    const fs::path file = temp.path() / "vindle.json";
    std::ofstream(file) << c.text;
    Result<StoreFileContents> read_back = read_store_file(temp.path(), "vindle.json");
    ASSERT_TRUE(read_back.ok()) << read_back.error();
    const StoreFileContents& contents = read_back.value();
    std::vector<std::string> keys;
    for (const StoreEntry& entry : contents.entries) keys.push_back(entry.key);
    EXPECT_EQ(keys, c.keys);
    ASSERT_EQ(contents.kept.has_value(), c.kept.has_value());
    if (c.kept) {
      EXPECT_EQ(contents.kept->reason, *c.kept);
      EXPECT_THAT(contents.kept->path.filename().string(), ::testing::StartsWith("vindle.json.copy-"));
      EXPECT_EQ(testing::read_text(contents.kept->path), c.text);
    }
    // What the store writes back names every key it read, none of them empty.
    ASSERT_TRUE(write_store_file(temp.path(), "vindle.json", contents.entries).ok());
    Result<StoreFileContents> again = read_store_file(temp.path(), "vindle.json");
    ASSERT_TRUE(again.ok()) << again.error();
    std::vector<std::string> keys_again;
    for (const StoreEntry& entry : again.value().entries) keys_again.push_back(entry.key);
    EXPECT_EQ(keys_again, c.keys);
  }
}

}  // namespace
}  // namespace vindle
