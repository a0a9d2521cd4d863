/*
 * Checks read_update_manifest through read(), which always asks for the platform linux-x86_64 with
 * 0.1.5 as the current version. package() and manifest() build a valid manifest by default;
 * passing null leaves a field out, and any other value is stored as given, so one row can drop a
 * key or give it the wrong type. Malformed manifests must fail with a common prefix plus a detail.
 * Versions that are not newer, and manifests that have no entry for this platform, must succeed
 * with no offer. A newer version carries its fields into UpdateOffer.
 */
#include "framework/updater_manifest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace vindle {
namespace {

using json = nlohmann::json;

constexpr std::string_view kPlatform = "linux-x86_64";

// A non-string such as 7 is kept as it is, which is how the type-error rows are built.
json package(json url = "https://example.test/vindle-0.2.0", json signature = "c2lnbmF0dXJl") {
  json entry = json::object();
  if (!url.is_null()) entry["url"] = url;
  if (!signature.is_null()) entry["signature"] = signature;
  return entry;
}

json manifest(json version = "0.2.0", json platforms = json{{"linux-x86_64", package()}}) {
  json m = {{"notes", "Arreglos"}, {"pub_date", "2025-03-01T12:00:00Z"}};
  if (!version.is_null()) m["version"] = version;
  if (!platforms.is_null()) m["platforms"] = platforms;
  return m;
}

// Dereferences the parsed current version, so "0.1.5" has to parse.
Result<std::optional<UpdateOffer>> read(const std::string& text) {
  return read_update_manifest(text, kPlatform, *parse_semantic_version("0.1.5"));
}

TEST(UpdaterManifest, RefusesWhatItCannotRead) {
  struct Row {
    std::string text;
    std::string error;  // a part of the error text
  };
  const Row rows[] = {
      {"", "no es JSON"},
      {"{\"version\": ", "no es JSON"},
      {"[1, 2]", "no es un objeto JSON"},
      {manifest(nullptr).dump(), "falta \"version\""},
      {manifest(2).dump(), "deben ser textos"},
      {manifest("v0.2.0").dump(), "\"v0.2.0\" no es una versión semántica"},
      {manifest("0.2").dump(), "no es una versión semántica"},
      {json{{"version", "0.2.0"}, {"notes", json::array()}}.dump(), "deben ser textos"},
      {manifest("0.2.0", nullptr).dump(), "falta el objeto \"platforms\""},
      {manifest("0.2.0", json::array()).dump(), "falta el objeto \"platforms\""},
      {manifest("0.2.0", {{"linux-x86_64", "https://x"}}).dump(), "no es un objeto"},
      {manifest("0.2.0", {{"linux-x86_64", package(nullptr)}}).dump(), "necesita \"url\""},
      {manifest("0.2.0", {{"linux-x86_64", package("https://x/p", nullptr)}}).dump(),
       "\"signature\""},
      {manifest("0.2.0", {{"linux-x86_64", package("https://x/p", "")}}).dump(), "\"signature\""},
      {manifest("0.2.0", {{"linux-x86_64", package(7)}}).dump(), "necesita \"url\""},
      {manifest("0.2.0", {{"linux-x86_64", package("http://example.test/p")}}).dump(),
       "debe empezar con https://"},
  };
  // Each error must start with the common prefix and contain the row's detail somewhere after it.
  for (const Row& row : rows) {
    const auto result = read(row.text);
    ASSERT_FALSE(result.ok()) << row.text;
    EXPECT_TRUE(result.error().starts_with("el manifiesto de actualización no es válido: "))
        << result.error();
    EXPECT_NE(result.error().find(row.error), std::string::npos)
        << row.text << " -> " << result.error();
  }
}

TEST(UpdaterManifest, OffersNothingThatIsNotNewerOrNotForThisPlatform) {
  // By semantic-version precedence, build metadata does not count, so 0.1.5+rebuild.2 equals
  // 0.1.5, and 0.1.5-rc.9 ranks below 0.1.5; none of these is newer.
  const std::string rows[] = {
      manifest("0.1.5").dump(),
      manifest("0.1.5+rebuild.2").dump(),
      manifest("0.1.4").dump(),
      manifest("0.1.5-rc.9").dump(),
      manifest("0.0.99").dump(),
      // Not newer: what the platform entry holds does not matter.
      manifest("0.1.5", {{"linux-x86_64", package(nullptr)}}).dump(),
      manifest("0.2.0", {{"windows-x86_64", package()}, {"linux-aarch64", package()}}).dump(),
      manifest("0.2.0", json::object()).dump(),
  };
  for (const std::string& text : rows) {
    const auto result = read(text);
    ASSERT_TRUE(result.ok()) << text << " -> " << result.error();
    EXPECT_FALSE(result.value().has_value()) << text;
  }
}

TEST(UpdaterManifest, OffersANewerVersionForThisPlatform) {
  // 0.1.6-beta.1 is newer than 0.1.5 because its patch number is higher; the pre-release only
  // ranks it below 0.1.6.
  const auto full = read(manifest("0.1.6-beta.1", {{"windows-x86_64", package("https://w/x")},
                                                   {"linux-x86_64", package()}})
                             .dump());
  ASSERT_TRUE(full.ok()) << full.error();
  ASSERT_TRUE(full.value().has_value());
  const UpdateOffer& offer = *full.value();
  EXPECT_EQ(offer.version, "0.1.6-beta.1");
  EXPECT_EQ(offer.notes, "Arreglos");
  EXPECT_EQ(offer.date, "2025-03-01T12:00:00Z");
  // The url comes from the linux entry, not from the windows one listed before it.
  EXPECT_EQ(offer.url, "https://example.test/vindle-0.2.0");
  EXPECT_EQ(offer.signature, "c2lnbmF0dXJl");

  // Notes and date are optional; null counts as absent.
  const auto bare = read(json{{"version", "1.0.0"},
                              {"notes", nullptr},
                              {"platforms", {{"linux-x86_64", package()}}}}
                             .dump());
  ASSERT_TRUE(bare.ok()) << bare.error();
  ASSERT_TRUE(bare.value().has_value());
  EXPECT_EQ(bare.value()->version, "1.0.0");
  EXPECT_FALSE(bare.value()->notes.has_value());
  EXPECT_FALSE(bare.value()->date.has_value());
}

}  // namespace
}  // namespace vindle
