/*
 * Wraps GIO's synchronous D-Bus calls. Each public function takes its own reference to the session
 * bus connection, released by g_autoptr, and every method call passes a ten-second timeout.
 */
#include "platform/desktop_backend_session_bus.h"

#include <gio/gio.h>

#include "model/core/error.h"

namespace pictaro {
namespace {

constexpr int kCallTimeoutMs = 10000;

GDBusConnection* SessionBus(std::string* problem) {
  g_autoptr(GError) error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) *problem = std::string("The D-Bus session bus cannot be reached: ") + error->message;
  return bus;
}

// A failed or timed-out call leaves reply null and reads as false; its error is not asked for.
bool BusAnswersTrue(GDBusConnection* bus, const char* method, const std::string& busName) {
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
      g_variant_new("(s)", busName.c_str()), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
      kCallTimeoutMs, nullptr, nullptr);
  gboolean answer = FALSE;
  if (reply != nullptr) g_variant_get(reply, "(b)", &answer);
  return answer;
}

bool IsActivatable(GDBusConnection* bus, const std::string& busName) {
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
      kCallTimeoutMs, nullptr, nullptr);
  if (reply == nullptr) return false;
  // "^a&s" yields an array of pointers into reply's strings, so only the array itself is freed,
  // and the names are used only while reply lives.
  g_autofree const gchar** names = nullptr;
  g_variant_get(reply, "(^a&s)", &names);
  for (const gchar** name = names; name != nullptr && *name != nullptr; ++name) {
    if (busName == *name) return true;
  }
  return false;
}

}  // namespace

std::string SessionServiceProblem(const std::string& busName) {
  std::string problem;
  g_autoptr(GDBusConnection) bus = SessionBus(&problem);
  if (bus == nullptr) return problem;
  // A name that the bus can start counts as available, because the first call to it starts the
  // service.
  if (BusAnswersTrue(bus, "NameHasOwner", busName) || IsActivatable(bus, busName)) return {};
  return busName + " is not running on the D-Bus session bus";
}

std::string CallSessionStringMethod(const std::string& busName, const std::string& objectPath,
                                    const std::string& interface, const std::string& method,
                                    const std::string& argument) {
  std::string problem;
  g_autoptr(GDBusConnection) bus = SessionBus(&problem);
  if (bus == nullptr) throw Error(problem);
  // GVariant's "s" needs valid UTF-8 without NUL bytes. g_utf8_validate given a length fails on
  // both, so such an argument becomes an Error before the call.
  if (!g_utf8_validate(argument.data(), static_cast<gssize>(argument.size()), nullptr)) {
    throw Error("The argument of " + busName + " " + method + " is not UTF-8 text");
  }
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, busName.c_str(), objectPath.c_str(), interface.c_str(), method.c_str(),
      g_variant_new("(s)", argument.c_str()), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
      kCallTimeoutMs, nullptr, &error);
  if (reply == nullptr) {
    // Removes the remote error's name prefix so that the Error carries the service's own reason.
    g_dbus_error_strip_remote_error(error);
    throw Error(busName + " " + method + " failed: " + error->message);
  }
  const gchar* answer = nullptr;
  // "&s" borrows the string from reply, and it is copied into the returned std::string before
  // reply is freed.
  g_variant_get(reply, "(&s)", &answer);
  return answer;
}

}  // namespace pictaro
