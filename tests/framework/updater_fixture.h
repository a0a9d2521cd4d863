// Test helpers for the updater: running a program quietly, minisign key pairs and signatures
// made at test time with Debian's minisign, and the stand-in update server of
// tools/update_server (HTTPS on 127.0.0.1 with a certificate authority made at start-up), started
// as a child process and ended by its PID.
#pragma once

#include <sodium.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/child_process.h"
#include "framework/test_dirs.h"

namespace vindle::testing {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string to_base64(const std::string& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL
  return out;
}

inline std::string from_base64(const std::string& text) {
  std::string out(text.size(), '\0');
  size_t length = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                    text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
  out.resize(length);
  return out;
}

// Runs `argv` to its end; answers its exit code, or -1 when it did not run or exit normally.
inline int run_quietly(const std::vector<std::string>& argv) {
  const pid_t pid = spawn_quietly(argv);
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The trusted comment a release is signed with (updater_signature.h): it names the package's
// file and the release's version.
inline std::string release_comment(const std::string& file, const std::string& version) {
  return "timestamp:1767225600 file:" + file + " version:" + version;
}

// A minisign key pair without a password, in its own directory.
class SigningKey final {
 public:
  SigningKey() {
    ok_ = run_quietly({"minisign", "-G", "-W", "-p", pub().string(), "-s", key().string()}) == 0;
  }
  bool ok() const { return ok_; }

  // Base64 of the .pub file: the build settings' form.
  std::string public_key() const { return to_base64(read_bytes(pub())); }
  // The bare key line, as minisign prints it.
  std::string key_line() const {
    const std::string file = read_bytes(pub());
    const size_t start = file.find('\n') + 1;
    return file.substr(start, file.find('\n', start) - start);
  }

  // Base64 of the .minisig file of `bytes`: prehashed ("ED"), or legacy ("Ed") when asked, with
  // `trusted` as its trusted comment (empty: minisign's own, which names no version).
  std::string sign(const std::string& bytes, bool legacy = false,
                   const std::string& trusted = "") const {
    const std::filesystem::path file = dir_.path() / "signed";
    write_bytes(file, bytes);
    std::vector<std::string> argv = {"minisign", "-S", "-s", key().string(), "-m", file.string()};
    if (legacy) argv.push_back("-l");
    if (!trusted.empty()) argv.insert(argv.end(), {"-t", trusted});
    if (run_quietly(argv) != 0) return "";
    return to_base64(read_bytes(file.string() + ".minisig"));
  }

 private:
  std::filesystem::path pub() const { return dir_.path() / "key.pub"; }
  std::filesystem::path key() const { return dir_.path() / "key.key"; }

  TempDir dir_;
  bool ok_ = false;
};

// The update server over `root`, on 127.0.0.1, with its own certificate authority.
class UpdateServer final {
 public:
  explicit UpdateServer(const std::filesystem::path& root) {
    const std::filesystem::path script =
        std::filesystem::path(__FILE__).parent_path() / "../../tools/update_server/update_server.py";
    const Child server =
        spawn_reading_first_line({"/usr/bin/python3", script.lexically_normal().string(), "--root",
                                  root.string(), "--tls-dir", tls_.path().string(), "--port", "0"});
    pid_ = server.pid;
    port_ = server.first_line.empty() ? 0 : std::stoi(server.first_line);
  }
  ~UpdateServer() { end_child(pid_); }
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  bool running() const { return port_ > 0; }
  std::string url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The authority that signed the server's certificate.
  std::string ca_file() const { return (tls_.path() / "ca.pem").string(); }

 private:
  TempDir tls_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace vindle::testing
