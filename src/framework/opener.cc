// The scheme table, the GIO launcher and the click-rule script. GIO is GLib's, not the toolkit's:
// the default-handler lookup needs no display and no GTK.
#include "framework/opener.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace vindle {
namespace {

constexpr std::array<std::string_view, 4> kOpenableSchemes = {"http", "https", "mailto", "tel"};

constexpr char kRefused[] =
    "No se puede abrir esta dirección: solo se abren direcciones web (http, https), de correo "
    "(mailto) y de teléfono (tel)";

}  // namespace

Status check_openable_url(std::string_view url) {
  for (char c : url) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return Status::failure(kRefused);
  }
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return Status::failure(kRefused);
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (std::find(kOpenableSchemes.begin(), kOpenableSchemes.end(), scheme) ==
      kOpenableSchemes.end()) {
    return Status::failure(kRefused);
  }
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') {
      return Status::failure(kRefused);
    }
  } else if (rest.empty()) {
    return Status::failure(kRefused);
  }
  return ok_status();
}

UrlLauncher make_gio_url_launcher() {
  return [](const std::string& url) -> Status {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
      std::string why = error != nullptr ? error->message : "motivo desconocido";
      g_clear_error(&error);
      return Status::failure("No se pudo abrir la dirección: " + why);
    }
    return ok_status();
  };
}

Opener::Opener(UrlLauncher launch) : launch_(std::move(launch)) {}

Status Opener::open_url(const std::string& url) const {
  if (Status allowed = check_openable_url(url); !allowed) return allowed;
  return launch_(url);
}

const char kOpenerClickScript[] = R"js((() => {
  const host = window.__VINDLE_HOST__;
  if (!host) return;
  const schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const node = event.target;
    const start = node instanceof Element ? node : node && node.parentElement;
    const link = start ? start.closest('a[href]') : null;
    if (!link) return;
    if (link.getAttribute('target') !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.getAttribute('href'), document.baseURI);
    } catch {
      return;
    }
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    host.invoke('opener.open_url', { url: url.href }).catch(() => {});
  });
})();)js";

}  // namespace vindle
