// The updater's cause codes: the causes the build generates from the pages' list
// (web/src/data/updaterFailureCodes.json, walked by web/src/data/updateFailure.test.ts) are
// exactly its keys, each told by its own code, and every failure text is led by its code.
#include "framework/updater_failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "framework/test_dirs.h"

namespace vindle {
namespace {

TEST(UpdaterFailureCodes, TheCausesAreTheKeysOfThePagesList) {
  const std::filesystem::path file =
      std::filesystem::path(__FILE__).parent_path() / "../../web/src/data/updaterFailureCodes.json";
  const nlohmann::json listed =
      nlohmann::json::parse(testing::read_text(file.lexically_normal()), nullptr, false);
  ASSERT_TRUE(listed.is_object()) << file;
  std::set<std::string> keys;
  for (const auto& [code, meaning] : listed.items()) keys.insert(code);
  std::set<std::string> codes;
  for (const UpdaterFailure failure : kUpdaterFailures) {
    codes.emplace(updater_failure_code(failure));
  }
  EXPECT_EQ(codes, keys);
  EXPECT_EQ(codes.size(), kUpdaterFailures.size()) << "two causes share a code";
}

TEST(UpdaterFailureCodes, EveryTextIsLedByItsCodeAndStepsGoAfterIt) {
  EXPECT_EQ(coded_failure(UpdaterFailure::kHttpStatus, "el servidor respondió 404"),
            "UPDATER_HTTP_STATUS: el servidor respondió 404");
  EXPECT_EQ(with_step("no se pudo descargar la actualización: ",
                      "UPDATER_NOT_HTTPS: solo se aceptan direcciones https"),
            "UPDATER_NOT_HTTPS: no se pudo descargar la actualización: solo se aceptan direcciones "
            "https");
  EXPECT_EQ(with_step("paso: ", "sin código"), "paso: sin código");
  EXPECT_EQ(with_step("paso: ", "UPDATER_X sin dos puntos"), "paso: UPDATER_X sin dos puntos");
}

}  // namespace
}  // namespace vindle
