// The scheme table and the "opener" service.
#include "framework/opener.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "framework/app.h"
#include "framework/service.h"

namespace vindle {
namespace {

constexpr std::array<std::string_view, 4> kOpenableSchemes = {"http", "https", "mailto", "tel"};

class OpenerService final : public UrlOpenerService {
 public:
  explicit OpenerService(UrlLauncher launch) : launch_(std::move(launch)) {}

  Status init(App& app) override {
    // With no launcher given, the platform's launcher is used; the lambda holds a reference to it,
    // so the platform must outlive this service.
    if (!launch_) {
      platform::Launcher& launcher = app.platform().launcher();
      launch_ = [&launcher](const std::string& url) { return launcher.open(url); };
    }
    opener_.emplace(launch_);
    return ok_status();
  }

  Status open_url(std::string_view url) override {
    // Before init there is no opener, and the call fails instead of reaching any launcher.
    if (!opener_) return Status::failure("the URL opener is not initialised");
    return opener_->open_url(std::string(url));
  }

 private:
  UrlLauncher launch_;
  std::optional<Opener> opener_;
};

constexpr char kRefused[] =
    "No se puede abrir esta dirección: solo se abren direcciones web (http, https), de correo "
    "(mailto) y de teléfono (tel)";

}  // namespace

Status check_openable_url(std::string_view url) {
  // Any byte below 0x20, or DEL, refuses the whole address wherever it sits.
  for (char c : url) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return Status::failure(kRefused);
  }
  size_t colon = url.find(':');
  // A missing colon or an empty scheme, as in ":x", is refused.
  if (colon == std::string_view::npos || colon == 0) return Status::failure(kRefused);
  std::string scheme;
  // The scheme is lowered byte by byte, so "HTTPS" and "Mailto" match the table.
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

Opener::Opener(UrlLauncher launch) : launch_(std::move(launch)) {}

Status Opener::open_url(const std::string& url) const {
  // The check runs on every call, so a refused address never reaches the launcher.
  if (Status allowed = check_openable_url(url); !allowed) return allowed;
  return launch_(url);
}

std::unique_ptr<UrlOpenerService> make_url_opener_service(UrlLauncher launch) {
  return std::make_unique<OpenerService>(std::move(launch));
}

}  // namespace vindle
