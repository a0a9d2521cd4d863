// Which way WebKit draws the program's windows, chosen before WebKit starts. WebKitGTK's default
// renderer hands every frame to the toolkit as a whole buffer; on a machine without a GPU that
// buffer is drawn in software and copied whole, so each mascot step or clock tick repaints the
// whole window. Without a GPU the program therefore turns that renderer off
// (WEBKIT_DISABLE_DMABUF_RENDERER), and WebKit paints only what changed; with a GPU it keeps the
// default, which is then the cheap one. A value the user set for that variable is left alone.
// WebKit's own processes inherit the choice, whoever started the program (a terminal, `make run`,
// the session's autostart, a test); the programs the program itself starts (a browser, the copy
// an update restarts) do not: they get the environment it was started with (child_environment.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vindle::platform::gtk {

// The variable WebKitGTK reads for its renderer.
inline constexpr const char* kDmabufRendererVariable = "WEBKIT_DISABLE_DMABUF_RENDERER";

// One DRM render node (/dev/dri/renderD*): the kernel driver behind it and whether this user may
// open it for drawing.
struct RenderNode {
  std::string name;
  std::string driver;
  bool openable = false;
};

// What the choice depends on.
struct RendererFacts {
  // WEBKIT_DISABLE_DMABUF_RENDERER as found in the environment, whatever its value.
  std::optional<std::string> user_setting;
  // Mesa told to draw in software (LIBGL_ALWAYS_SOFTWARE set to anything but 0 or empty).
  bool software_gl_forced = false;
  std::vector<RenderNode> nodes;
};

enum class RendererPath {
  kUsersChoice,  // the user set the variable: WebKit does as it says
  kGpu,          // a usable GPU: WebKit's default renderer
  kSoftware,     // no GPU: the renderer that paints damaged regions only
};

RendererPath choose_renderer(const RendererFacts& facts);

// Reads the facts from the environment, DRI_DIR (the render nodes) and SYS_DRM_DIR (their
// drivers, as /sys/class/drm/NODE/device/driver).
RendererFacts probe_renderer_facts(const std::filesystem::path& dri_dir = "/dev/dri",
                                   const std::filesystem::path& sys_drm_dir = "/sys/class/drm");

// Probes, chooses and sets the environment for the choice; call before WebKit starts and before
// the toolkit starts threads that read the environment. Returns describe() of the choice.
std::string apply_renderer_choice();

// "gpu", "software" or "user's WEBKIT_DISABLE_DMABUF_RENDERER=VALUE".
std::string describe(RendererPath path, const RendererFacts& facts);

}  // namespace vindle::platform::gtk
