// The scheme table and the GIO launcher. GIO is GLib's, not the toolkit's:
// the default-handler lookup needs no display and no GTK.
#include "framework/opener.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "framework/service.h"

namespace vindle {
namespace {

constexpr std::array<std::string_view, 4> kOpenableSchemes = {"http", "https", "mailto", "tel"};

class OpenerService final : public UrlOpenerService {
 public:
  explicit OpenerService(UrlLauncher launch) : opener_(std::move(launch)) {}
  Status open_url(std::string_view url) override { return opener_.open_url(std::string(url)); }

 private:
  Opener opener_;
};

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

std::unique_ptr<UrlOpenerService> make_url_opener_service(UrlLauncher launch) {
  return std::make_unique<OpenerService>(std::move(launch));
}

}  // namespace vindle
