// The updater's cause codes: the list the pages map to their texts
// (web/src/data/updaterFailureCodes.json, walked by web/src/data/updateFailure.test.ts) is
// exactly the list the updater can send, and every failure text is led by its code.
#include "framework/updater_failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "framework/test_dirs.h"

namespace vindle {
namespace {

TEST(UpdaterFailureCodes, ThePagesKnowExactlyTheCodesTheUpdaterSends) {
  const std::filesystem::path file =
      std::filesystem::path(__FILE__).parent_path() / "../../web/src/data/updaterFailureCodes.json";
  const nlohmann::json listed =
      nlohmann::json::parse(testing::read_text(file.lexically_normal()), nullptr, false);
  ASSERT_TRUE(listed.is_array()) << file;
  std::vector<std::string> codes;
  for (const UpdaterFailure failure : kUpdaterFailures) {
    codes.emplace_back(updater_failure_code(failure));
  }
  EXPECT_EQ(listed.get<std::vector<std::string>>(), codes)
      << "a cause was added or renamed: list it in " << file.filename()
      << " and give it its own text in updateFailure.ts";
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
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
