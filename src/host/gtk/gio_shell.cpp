#include "gtk/gio_shell.hpp"

#include <gio/gio.h>

#include "gtk/handles.hpp"

namespace vitaloom::gtk {

namespace {

// Long enough for a file manager to be started by D-Bus activation, short enough not to
// freeze the window for long when something is wrong.
constexpr gint kShowItemsTimeoutMs = 5000;

Status from_gerror(GError* raw) {
  const GErrorPtr error(raw);
  if (!error) return {};
  return fail(error->message ? error->message : "Unknown GIO error");
}

GCharPtr file_uri(const std::filesystem::path& path) {
  const GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  return GCharPtr(g_file_get_uri(file.get()));
}

Status launch_default_for_uri(const char* uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri, nullptr, &error)) return {};
  if (!error) return fail("No application could open " + std::string(uri));
  return from_gerror(error);
}

}  // namespace

Status GioShell::open_path_impl(const std::filesystem::path& path) {
  return launch_default_for_uri(file_uri(path).get());
}

Status GioShell::open_uri_impl(const std::string& uri) {
  return launch_default_for_uri(uri.c_str());
}

Status GioShell::show_item_impl(const std::filesystem::path& file) {
  GError* error = nullptr;
  const GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) return error ? from_gerror(error) : fail("No session bus");

  const auto uri = file_uri(file);
  const gchar* uris[] = {uri.get(), nullptr};
  // The floating tuple is consumed by the call.
  GVariant* arguments = g_variant_new("(^ass)", uris, "");
  const GVariantPtr reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", arguments, nullptr, G_DBUS_CALL_FLAGS_NONE,
      kShowItemsTimeoutMs, nullptr, &error));
  if (!reply) return error ? from_gerror(error) : fail("ShowItems failed");
  return {};
}

}  // namespace vitaloom::gtk
