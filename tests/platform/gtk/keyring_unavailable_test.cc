// libsecret when the keyring cannot answer: no Secret Service on the bus (absent), or one that
// takes calls and never replies (what a locked keyring waiting on its unlock prompt looks like).
// Both must give an error text within the time limit, never a hang.
//
// libsecret keeps one connection per process, so each case runs in a child copy of this test
// binary pointed at a private bus; the parent owns the bus and the silent service.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/credential_store.h"
#include "platform/gtk/gtk_platform.h"

extern char** environ;

namespace vindle {
namespace {

constexpr const char* kModeVariable = "VINDLE_TEST_KEYRING_MODE";
constexpr const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Runs the child copy of this binary for one mode; answers its exit status and output.
std::pair<int, std::string> run_child(const std::string& bus, const std::string& mode) {
  const std::string output = ::testing::TempDir() + "keyring-child-" + mode;
  const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + bus + "' " + kModeVariable + "=" +
                              mode + " /proc/" + std::to_string(::getpid()) +
                              "/exe --gtest_filter=KeyringChild.* >" + output + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(output);
  return {status, std::string(std::istreambuf_iterator<char>(in), {})};
}

GDBusMessage* drop_method_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                gpointer) {
  if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
    g_object_unref(message);
    return nullptr;
  }
  return message;
}

class PrivateBus {
 public:
  PrivateBus() {
    config_ = ::testing::TempDir() + "keyring-bus-" + std::to_string(::getpid()) + ".conf";
    std::ofstream(config_) << kBusConfig;
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string config_arg = "--config-file=" + config_;
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(config_arg.c_str()),
                    const_cast<char*>("--print-address=1"), const_cast<char*>("--nofork"), nullptr};
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char c;
    while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') address_.push_back(c);
    ::close(out[0]);
  }
  ~PrivateBus() {
    if (connection_ != nullptr) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status;
      ::waitpid(pid_, &status, 0);
    }
    std::remove(config_.c_str());
  }

  const std::string& address() const { return address_; }

  // Takes the Secret Service's name on the bus and swallows every call made to it.
  bool own_silent_secret_service() {
    connection_ = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (connection_ == nullptr) return false;
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 0u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply == nullptr) return false;
    g_variant_unref(reply);
    g_dbus_connection_add_filter(connection_, drop_method_calls, nullptr, nullptr);
    return true;
  }

 private:
  std::string config_;
  std::string address_;
  pid_t pid_ = -1;
  GDBusConnection* connection_ = nullptr;
};

TEST(KeyringUnavailable, AnAbsentOrSilentKeyringGivesATextNotAHang) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";

  const auto [absent_status, absent_output] = run_child(bus.address(), "absent");
  EXPECT_EQ(absent_status, 0) << absent_output;
  EXPECT_NE(absent_output.find("[  PASSED  ] 1 test"), std::string::npos) << absent_output;

  ASSERT_TRUE(bus.own_silent_secret_service());
  const auto [silent_status, silent_output] = run_child(bus.address(), "silent");
  EXPECT_EQ(silent_status, 0) << silent_output;
  EXPECT_NE(silent_output.find("[  PASSED  ] 1 test"), std::string::npos) << silent_output;
}

// The child's half: runs only when the parent above started it.
TEST(KeyringChild, FailsEveryCallWithAClearText) {
  const char* mode = std::getenv(kModeVariable);
  if (mode == nullptr) GTEST_SKIP() << "started only by KeyringUnavailable";
  const auto store = platform::make_libsecret_credential_store(std::chrono::milliseconds(500));
  const platform::SecretAddress address{"app.vindle.test.unavailable", "google-refresh-token"};
  const std::string expected = std::string(mode) == "silent"
                                   ? "El llavero del sistema no respondió a tiempo (puede estar "
                                     "bloqueado)."
                                   : "No se pudo usar el llavero del sistema: ";

  Result<std::string> read = store->read_secret(address);
  Status written = store->write_secret(address, "1//secret");
  Status deleted = store->delete_secret(address);
  ASSERT_FALSE(read.ok());
  ASSERT_FALSE(written.ok());
  ASSERT_FALSE(deleted.ok());
  for (const std::string& text : {read.error(), written.error(), deleted.error()}) {
    EXPECT_TRUE(text.starts_with(expected)) << text;
    EXPECT_EQ(text.find("1//secret"), std::string::npos);
  }
}

}  // namespace
}  // namespace vindle
