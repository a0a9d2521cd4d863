// See renderer_choice.h.
#include "platform/gtk/renderer_choice.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "base/child_environment.h"

namespace vindle::platform::gtk {
namespace {

// Kernel drivers that offer a render node without any drawing hardware behind it: Mesa draws in
// software on them.
constexpr std::array<const char*, 2> kSoftwareDrivers = {"vgem", "vkms"};

// The driver name is compared exactly against the list; an empty name, as driver_of gives when the
// link cannot be read, counts as not software.
bool is_software_driver(const std::string& driver) {
  return std::any_of(kSoftwareDrivers.begin(), kSoftwareDrivers.end(),
                     [&](const char* name) { return driver == name; });
}

// Opens read-write, as drawing needs, and closes at once: only whether this user is allowed
// counts. O_CLOEXEC keeps the descriptor out of any program started meanwhile.
bool can_open_for_drawing(const std::filesystem::path& node) {
  const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The driver is the last component of the sysfs link's target: a target ending in drivers/vgem
// gives vgem. Any error gives an empty string.
std::string driver_of(const std::filesystem::path& sys_drm_dir, const std::string& node) {
  std::error_code error;
  const std::filesystem::path target =
      std::filesystem::read_symlink(sys_drm_dir / node / "device" / "driver", error);
  return error ? std::string() : target.filename().string();
}

}  // namespace

// Order matters: a user setting wins even when software is forced. With no nodes, or only nodes
// that are unopenable or on vgem or vkms, the result is kSoftware; one openable node on any other
// driver, an unknown one included, gives kGpu.
RendererPath choose_renderer(const RendererFacts& facts) {
  if (facts.user_setting) return RendererPath::kUsersChoice;
  if (facts.software_gl_forced) return RendererPath::kSoftware;
  const bool gpu = std::any_of(facts.nodes.begin(), facts.nodes.end(), [](const RenderNode& n) {
    return n.openable && !is_software_driver(n.driver);
  });
  return gpu ? RendererPath::kGpu : RendererPath::kSoftware;
}

RendererFacts probe_renderer_facts(const std::filesystem::path& dri_dir,
                                   const std::filesystem::path& sys_drm_dir) {
  RendererFacts facts;
  if (const char* value = std::getenv(kDmabufRendererVariable)) facts.user_setting = value;
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  // Unset, empty or 0 leaves it false; 1 or any other text makes it true.
  facts.software_gl_forced = software && *software && std::strcmp(software, "0") != 0;
  std::error_code error;
  // A missing or unreadable DRI directory sets error and ends the loop with no nodes, which leads
  // to the software path.
  for (std::filesystem::directory_iterator it(dri_dir, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("renderD", 0) != 0) continue;
    facts.nodes.push_back({name, driver_of(sys_drm_dir, name), can_open_for_drawing(it->path())});
  }
  // Directory order is unspecified; sorting by name keeps the facts the same from run to run.
  std::sort(facts.nodes.begin(), facts.nodes.end(),
            [](const RenderNode& a, const RenderNode& b) { return a.name < b.name; });
  return facts;
}

std::string describe(RendererPath path, const RendererFacts& facts) {
  switch (path) {
    case RendererPath::kGpu:
      return "gpu";
    case RendererPath::kSoftware:
      return "software";
    case RendererPath::kUsersChoice:
      break;
  }
  return std::string("user's ") + kDmabufRendererVariable + "=" + facts.user_setting.value_or("");
}

std::string apply_renderer_choice() {
  const RendererFacts facts = probe_renderer_facts();
  const RendererPath path = choose_renderer(facts);
  // For WebKit in this process and the web processes it starts; the programs the program starts
  // itself get the environment it was started with (child_environment.h).
  if (path == RendererPath::kSoftware) set_own_variable(kDmabufRendererVariable, "1");
  return describe(path, facts);
}

}  // namespace vindle::platform::gtk
