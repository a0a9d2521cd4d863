// The application on the simulated desktop for the services' tests: built from a builder, run
// (the sim loop returns at once), with pages that invoke operations and say ready.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "config/app_context.h"
#include "framework/app_builder.h"
#include "framework/asset_provider.h"
#include "framework/sim_wait.h"
#include "platform/sim/sim_platform.h"

namespace vindle::testing {

// The application on the simulated desktop, with pages that answer the bridge.
class SimApp : public ::testing::Test {
 public:
  void start(AppBuilder builder) {
    Result<std::unique_ptr<App>> built =
        builder.build(*sim_, build_app_context(AssetProvider(kNoAssets)));
    ASSERT_TRUE(built.ok()) << built.error();
    app_ = std::move(built.value());
    ASSERT_EQ(app_->run().value(), platform::SimPlatform::kStillRunning);
  }
  Result<nlohmann::ordered_json> invoke(const std::string& label, const std::string& cmd,
                                nlohmann::ordered_json args = nlohmann::ordered_json::object()) {
    std::optional<Result<std::string>> answer;
    sim_->page_message(label,
                       nlohmann::ordered_json{{"type", "invoke"}, {"cmd", cmd}, {"args", args}}.dump(),
                       [&](Result<std::string> r) { answer = std::move(r); });
    testing::run_until(*sim_, [&] { return answer.has_value(); });
    if (!answer) return Result<nlohmann::ordered_json>::failure("<no answer>");
    if (!answer->ok()) return Result<nlohmann::ordered_json>::failure(answer->error());
    return nlohmann::ordered_json::parse(answer->value());
  }
  void ready(const std::string& label) {
    sim_->page_message(label, R"({"type":"ready"})", [](Result<std::string>) {});
  }

 protected:
  static inline const EmbeddedAssetTable kNoAssets{};
  std::unique_ptr<platform::SimPlatform> sim_ = platform::make_sim_platform();
  std::unique_ptr<App> app_;
};

}  // namespace vindle::testing
