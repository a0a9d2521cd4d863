// The renderer the program picks for WebKit before it starts: the default one where a GPU draws,
// the one that paints damaged regions only where nothing does, and the user's own setting always.
#include "platform/gtk/renderer_choice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace vindle::platform::gtk {
namespace {

namespace fs = std::filesystem;

// One row of the table. The name becomes the test's suffix through the lambda below. The facts go
// straight to choose_renderer with no probing, in the order user setting, forced software GL,
// render nodes.
struct ChoiceCase {
  const char* name;
  RendererFacts facts;
  RendererPath expected;
};

class RendererChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(RendererChoice, FollowsTheMachineUnlessTheUserChose) {
  EXPECT_EQ(choose_renderer(GetParam().facts), GetParam().expected);
}

// Each node is a name, a driver and whether this user may open it; the probe test reads the same
// three fields back. The locked and vgem nodes are the cases a GPU path must not rest on.
const RenderNode kIntel{"renderD128", "i915", true};
const RenderNode kLockedIntel{"renderD128", "i915", false};
const RenderNode kVirtualGem{"renderD128", "vgem", true};
const RenderNode kAmd{"renderD129", "amdgpu", true};

// Read together, the rows expect a user setting to win even with no node at all. Forced software
// GL beats a usable GPU. Otherwise a GPU needs an openable node whose driver is not vgem, wherever
// that node sits in the list: vgem first and amdgpu second still gives kGpu.
INSTANTIATE_TEST_SUITE_P(
    Cases, RendererChoice,
    testing::Values(
        ChoiceCase{"NoRenderNode", {std::nullopt, false, {}}, RendererPath::kSoftware},
        ChoiceCase{"UsableGpu", {std::nullopt, false, {kIntel}}, RendererPath::kGpu},
        ChoiceCase{"GpuThisUserMayNotOpen", {std::nullopt, false, {kLockedIntel}},
                   RendererPath::kSoftware},
        ChoiceCase{"OnlyAVirtualNode", {std::nullopt, false, {kVirtualGem}},
                   RendererPath::kSoftware},
        ChoiceCase{"SecondNodeIsTheGpu", {std::nullopt, false, {kVirtualGem, kAmd}},
                   RendererPath::kGpu},
        ChoiceCase{"SoftwareGlForced", {std::nullopt, true, {kIntel}}, RendererPath::kSoftware},
        ChoiceCase{"UserTurnedTheRendererOff", {"1", false, {kIntel}},
                   RendererPath::kUsersChoice},
        ChoiceCase{"UserKeptTheRendererWithoutGpu", {"0", false, {}},
                   RendererPath::kUsersChoice}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// Sets or clears one variable for the life of the object, and puts the old value back.
class ScopedVariable {
 public:
  // The old value is saved before anything changes. A null value unsets the variable, while an
  // empty string sets it to empty, which the loop in the environment test relies on to check that
  // "" counts as off.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Put back in reverse order of construction, so nested ScopedVariables on one name unwind to the
  // value the process had before the first.
  ~ScopedVariable() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was absent, so the destructor unsets it instead of setting it to an
  // empty string.
  std::optional<std::string> old_;
};

// A fake device tree under a fresh temp directory: dev holds the node files, and
// sys/<node>/device/driver is a symlink into drivers/<driver>. probe() hands dev and sys to
// probe_renderer_facts.
class RendererProbe : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vindle-dri-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "dev");
    fs::create_directories(root_ / "drivers/i915");
  }
  void TearDown() override { fs::remove_all(root_); }

  // A render node the test may open, with a driver link as the kernel makes it.
  void add_node(const std::string& name, const std::string& driver) {
    // A real file this process created, so the probe finds it openable (checked at
    // nodes[1].openable).
    std::ofstream(root_ / "dev" / name).put('\n');
    fs::create_directories(root_ / "sys" / name / "device");
    fs::create_directories(root_ / "drivers" / driver);
    fs::create_directory_symlink(root_ / "drivers" / driver, root_ / "sys" / name / "device/driver");
  }
  RendererFacts probe() { return probe_renderer_facts(root_ / "dev", root_ / "sys"); }

  fs::path root_;
  // Both variables are cleared for every test and restored after it, so the caller's environment
  // cannot change what the probe reports.
  ScopedVariable dmabuf_{kDmabufRendererVariable, nullptr};
  ScopedVariable software_{"LIBGL_ALWAYS_SOFTWARE", nullptr};
};

// Nodes are added as 129 then 128, and a card0 file sits beside them. The expected facts list two
// nodes with renderD128 first, and card0 is absent. The driver name comes from the link target,
// and the amdgpu node still makes the choice kGpu despite the vgem one.
TEST_F(RendererProbe, ReadsRenderNodesAndTheirDriversAndSkipsOtherDevices) {
  add_node("renderD129", "amdgpu");
  add_node("renderD128", "vgem");
  std::ofstream(root_ / "dev" / "card0").put('\n');
  const RendererFacts facts = probe();
  ASSERT_EQ(facts.nodes.size(), 2u);
  EXPECT_EQ(facts.nodes[0].name, "renderD128");
  EXPECT_EQ(facts.nodes[0].driver, "vgem");
  EXPECT_EQ(facts.nodes[1].driver, "amdgpu");
  EXPECT_TRUE(facts.nodes[1].openable);
  EXPECT_FALSE(facts.user_setting);
  EXPECT_EQ(choose_renderer(facts), RendererPath::kGpu);
}

// Missing dev and sys directories give an empty node list rather than an error, which means the
// software path.
TEST_F(RendererProbe, AMachineWithoutDriDirectoryHasNoGpu) {
  const RendererFacts facts = probe_renderer_facts(root_ / "none", root_ / "none");
  EXPECT_TRUE(facts.nodes.empty());
  EXPECT_EQ(choose_renderer(facts), RendererPath::kSoftware);
}

// The user's value is kept as the raw string. LIBGL_ALWAYS_SOFTWARE set to "" or "0" does not
// force software, and "1" does.
TEST_F(RendererProbe, ReadsTheUsersSettingAndForcedSoftwareFromTheEnvironment) {
  add_node("renderD128", "i915");
  {
    ScopedVariable user(kDmabufRendererVariable, "0");
    EXPECT_EQ(probe().user_setting, "0");
  }
  for (const char* off : {"", "0"}) {
    ScopedVariable software("LIBGL_ALWAYS_SOFTWARE", off);
    EXPECT_FALSE(probe().software_gl_forced) << '"' << off << '"';
  }
  ScopedVariable software("LIBGL_ALWAYS_SOFTWARE", "1");
  EXPECT_TRUE(probe().software_gl_forced);
}

// Applying the choice on this machine: the variable ends up set exactly when the choice is the
// software path, and a value the user gave is never replaced.
TEST_F(RendererProbe, ApplyingSetsTheVariableOnlyForTheSoftwarePath) {
  // The default probe reads this machine's devices, so which branch runs depends on the host. The
  // fixture has cleared the user's variable, so the choice cannot be kUsersChoice here.
  const RendererPath path = choose_renderer(probe_renderer_facts());
  const std::string chosen = apply_renderer_choice();
  const char* value = getenv(kDmabufRendererVariable);
  if (path == RendererPath::kSoftware) {
    EXPECT_EQ(chosen, "software");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "1");
  } else {
    EXPECT_EQ(chosen, "gpu");
    EXPECT_EQ(value, nullptr);
  }
  // Once the user has set the variable, applying reports the user's value and leaves it as it was.
  // Destroyed before the fixture's dmabuf_, which then restores the starting state.
  ScopedVariable user(kDmabufRendererVariable, "0");
  EXPECT_EQ(apply_renderer_choice(), "user's WEBKIT_DISABLE_DMABUF_RENDERER=0");
  EXPECT_STREQ(getenv(kDmabufRendererVariable), "0");
}

}  // namespace
}  // namespace vindle::platform::gtk
