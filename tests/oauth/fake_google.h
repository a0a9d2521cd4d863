// Test helper: the fake Google server of tools/fake_google, started as a child process on
// 127.0.0.1 and ended by its PID when the helper goes away; plus a small client for its
// inspection and control endpoints.
#pragma once

#include <curl/curl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/runtime_config.h"

extern char** environ;

namespace vindle::testing {

class FakeGoogle {
 public:
  // HTTPS with a certificate that `ca_file` vouches for.
  struct Tls {
    std::string cert_file;
    std::string key_file;
    std::string ca_file;
  };

  explicit FakeGoogle(std::optional<Tls> tls = std::nullopt) : tls_(std::move(tls)) {
    const std::filesystem::path script =
        std::filesystem::path(__FILE__).parent_path() / "../../tools/fake_google/fake_google.py";
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string script_path = script.lexically_normal().string();
    std::vector<std::string> args = {"/usr/bin/python3", script_path, "--port", "0"};
    if (tls_) args.insert(args.end(), {"--cert", tls_->cert_file, "--key", tls_->key_file});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    char c;
    while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(out[0]);
    port_ = line.empty() ? 0 : std::stoi(line);
  }
  ~FakeGoogle() { stop(); }
  FakeGoogle(const FakeGoogle&) = delete;
  FakeGoogle& operator=(const FakeGoogle&) = delete;

  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
  }
  GoogleEndpoints endpoints() const {
    return GoogleEndpoints{url("/token"), url("/revoke"), url("/o/oauth2/v2/auth"),
                           url("/drive/v3"), url("/upload/drive/v3")};
  }

  // Ends the server (a request it holds in "hang" is cut off). Safe to call twice.
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  // A plain GET of any address; answers the whole response body.
  static std::string get(const std::string& address) { return fetch(address, std::nullopt, {}); }

  // Sets the answer modes: {"token": ..., "revoke": ...} or {"reset": true}.
  void control(const nlohmann::ordered_json& command) { request("/__control", command.dump()); }
  void reset() { control({{"reset", true}}); }

  // Every request recorded so far (method, path, headers, body).
  nlohmann::ordered_json requests() {
    return nlohmann::ordered_json::parse(request("/__requests", std::nullopt), nullptr, false);
  }

  // The recorded requests to one path, waiting up to `patience` for `count` of them.
  nlohmann::ordered_json requests_to(const std::string& path, std::size_t count = 0,
                             std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (true) {
      nlohmann::ordered_json matching = nlohmann::ordered_json::array();
      for (const auto& entry : requests()) {
        if (entry.value("path", "") == path) matching.push_back(entry);
      }
      if (matching.size() >= count || std::chrono::steady_clock::now() >= until) return matching;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

 private:
  std::string request(const std::string& path, const std::optional<std::string>& post_body) {
    return fetch(url(path), post_body, tls_ ? tls_->ca_file : "");
  }

  static std::string fetch(const std::string& address, const std::optional<std::string>& post_body,
                           const std::string& ca_file) {
    std::string answer;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    if (!ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (post_body) curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, post_body->c_str());
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
          static_cast<std::string*>(out)->append(data, size * count);
          return size * count;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return answer;
  }

  std::optional<Tls> tls_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace vindle::testing
