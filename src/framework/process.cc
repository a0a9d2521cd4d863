// Own path and arguments come from /proc/self; the re-exec closes inherited descriptors with
// close_range before execve, and hands the new image the environment the program was started
// with (child_environment.h), so the restarted copy makes its own choices afresh.
#include "framework/process.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

#include "base/child_environment.h"
#include "base/fatal.h"
#include "framework/app.h"
#include "framework/service.h"

namespace vindle {
namespace {

// Outlives the application: it is read after the loop has ended and the services are gone.
std::atomic<bool> g_restart_pending{false};

class Restart final : public ProcessService {
 public:
  Status init(App& app) override {
    app_ = &app;
    return ok_status();
  }

  Status restart() override {
    if (app_ == nullptr) fatal("the process service was used before it was initialised");
    g_restart_pending = true;
    app_->quit(0);
    return ok_status();
  }

 private:
  App* app_ = nullptr;
};

}  // namespace

Result<std::string> own_executable_path() {
  std::string buffer(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n < 0 || static_cast<size_t>(n) >= buffer.size()) {
    return Result<std::string>::failure(std::string("no se pudo leer la ruta del programa: ") +
                                        std::strerror(n < 0 ? errno : ENAMETOOLONG));
  }
  buffer.resize(static_cast<size_t>(n));
  // After an update has replaced the file, the link names the old, unlinked one; the restart that
  // follows an update is meant to start the new file at the same path.
  constexpr std::string_view kDeleted = " (deleted)";
  if (buffer.size() > kDeleted.size() && buffer.ends_with(kDeleted)) {
    buffer.resize(buffer.size() - kDeleted.size());
  }
  return buffer;
}

Result<std::vector<std::string>> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  if (!in) {
    return Result<std::vector<std::string>>::failure(
        "no se pudieron leer los argumentos del programa");
  }
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    args.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

Status exec_replacing_self(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Checked first: once the descriptors are closed there is no way back.
  if (access(path.c_str(), X_OK) != 0) {
    return Status::failure("no se pudo volver a iniciar " + path + ": " + std::strerror(errno));
  }
  if (close_range(3, ~0U, 0) != 0) {
    return Status::failure(std::string("close_range: ") + std::strerror(errno));
  }
  std::vector<std::string> environment = child_environment();
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  execve(path.c_str(), argv.data(), envp.data());
  return Status::failure("no se pudo volver a iniciar " + path + ": " + std::strerror(errno));
}

std::unique_ptr<ProcessService> make_process_service() { return std::make_unique<Restart>(); }

bool restart_pending() { return g_restart_pending.load(); }

void finish_pending_restart() {
  if (!g_restart_pending.load()) return;
  Result<std::string> path = own_executable_path();
  if (!path) fatal(path.error());
  Result<std::vector<std::string>> args = own_arguments();
  if (!args) fatal(args.error());
  Status replaced = exec_replacing_self(path.value(), args.value());
  fatal(replaced.error());
}

}  // namespace vindle
