/*
 * Reads and writes the wallpaper of the desktops that keep it in one GSettings schema, as
 * described by a GSettingsWallpaper (GNOME, Cinnamon, MATE). The constructor checks that the
 * schema has the needed keys and that writes will last, then opens the schema. Reads turn the
 * picture key (a URI or a file name) and picture-options into the path and placement numbers.
 * Writes go through Settings::writeTogether and record in pictureChangedSinceApply_ whether
 * anything changed, which ApplyWallpaper uses to decide whether it must rewrite the picture under
 * another spelling. CaptureState and RestoreState record each key's user value or its absence, and
 * put back only the keys that still show the album.
 */
#include "platform/desktop_backend_gnome.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <optional>
#include <vector>

#include "model/core/error.h"
#include "platform/desktop_backend_colour.h"
#include "platform/desktop_backend_reload.h"
#include "platform/placement_mapping.h"

namespace pictaro {
namespace {

constexpr char kPictureUriDark[] = "picture-uri-dark";
constexpr char kPictureOptions[] = "picture-options";
constexpr char kPrimaryColour[] = "primary-color";
constexpr char kSecondaryColour[] = "secondary-color";
constexpr char kShading[] = "color-shading-type";
// Each key that the read and write methods use unconditionally must exist; the dark picture key
// and the gradient keys are optional and are checked later by the constructor. The returned schema
// carries a reference that the caller must drop.
GSettingsSchema* LookUpSchema(const GSettingsWallpaper& store) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema =
      source != nullptr ? g_settings_schema_source_lookup(source, store.schemaId, TRUE) : nullptr;
  if (schema == nullptr) {
    throw Error(std::string("The GSettings schema ") + store.schemaId + " is not installed");
  }
  for (const char* key : {store.pictureKey, kPictureOptions, kPrimaryColour}) {
    if (!g_settings_schema_has_key(schema, key)) {
      g_settings_schema_unref(schema);
      throw Error(std::string("The GSettings schema ") + store.schemaId + " has no key " + key);
    }
  }
  return schema;
}

// GSettings falls back to a store in memory when dconf is missing, and dconf drops writes when
// the session bus is gone; either way the wallpaper would silently not change.
void RequireLastingStore(const GSettingsWallpaper& store) {
  // The type name of the default backend is compared as a string, so a backend of any other type
  // passes without further checks.
  g_autoptr(GSettingsBackend) backend = g_settings_backend_get_default();
  const std::string type = G_OBJECT_TYPE_NAME(backend);
  if (type == "GMemorySettingsBackend" || type == "GNullSettingsBackend") {
    throw Error("GSettings has no lasting store here (dconf is missing)");
  }
  if (type == "DConfSettingsBackend") {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
      throw Error(std::string(store.desktop) + "'s settings need the D-Bus session bus: " +
                  error->message);
    }
  }
}

// Copies a GLib string and frees it; a null pointer gives an empty string.
std::string TakeString(gchar* text) {
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

// The path a file URI names, spelled as stored; other URIs come back unchanged, so that writing
// back what was read restores them.
std::string StoredPathOfUri(const std::string& uri) {
  if (uri.empty()) return uri;
  // When GLib cannot decode the URI (for example an http URI), the text is kept as it is.
  gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
  return path != nullptr ? TakeString(path) : uri;
}

std::string UriOfPath(const std::string& path, const char* desktop) {
  if (path.empty() || (path[0] != '/' && path.find("://") != std::string::npos)) return path;
  g_autoptr(GError) error = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (uri == nullptr) {
    throw Error("The wallpaper path \"" + path + "\" cannot be given to " + desktop + ": " +
                error->message);
  }
  return TakeString(uri);
}

}  // namespace

// Owns the GSettings object and the facts about the schema that the constructor found. The object
// is released when the backend is destroyed.
struct GnomeDesktopBackend::Settings {
  GSettings* settings = nullptr;
  // The keys that hold the picture: the schema's picture key first, then picture-uri-dark when the
  // schema has it. Every write gives them all the same value.
  std::vector<const char*> uriKeys;
  bool hasGradient = false;  // the schema has secondary-color and color-shading-type

  ~Settings() {
    if (settings != nullptr) g_object_unref(settings);
  }
  std::string get(const char* key) const { return TakeString(g_settings_get_string(settings, key)); }
  // The value the user set, or nothing while the key has its default.
  std::optional<std::string> userValue(const char* key) const {
    // g_settings_get_user_value returns null while the key still has its default, and that is how
    // CaptureState records a key as absent.
    GVariant* value = g_settings_get_user_value(settings, key);
    if (value == nullptr) return std::nullopt;
    // Non-string values are read back through get, which gives their text.
    std::string text = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)
                           ? g_variant_get_string(value, nullptr)
                           : get(key);  // an enumeration, read by its name
    g_variant_unref(value);
    return text;
  }
  bool showsPath(const char* key, const std::string& path, bool isUri) const {
    const std::string value = get(key);
    // The reload spelling is removed before comparing, so the album still counts as shown after
    // ApplyWallpaper has stored it under its other spelling.
    return WithoutReloadSpelling(isUri ? StoredPathOfUri(value) : value) == path;
  }
  // Returns true when the value changed.
  bool set(const char* key, const std::string& value) {
    // Writing only real changes keeps the return value meaningful: WriteDesktopSettings collects
    // it to learn whether GNOME has already been told of a new picture.
    if (get(key) == value) return false;
    g_settings_set_string(settings, key, value.c_str());
    return true;
  }
  // Every key of one write reaches dconf as one change, and before the call returns, so that
  // another process reading right after sees it.
  template <typename Writes>
  void writeTogether(Writes&& writes) {
    // Delaying collects the writes, apply sends them as one change, and g_settings_sync waits
    // until they have been written out.
    g_settings_delay(settings);
    writes();
    g_settings_apply(settings);
    g_settings_sync();
  }
};

GnomeDesktopBackend::GnomeDesktopBackend(const GSettingsWallpaper& store)
    : store_(store), settings_(std::make_unique<Settings>()) {
  // The schema is released on every path. If the store check throws, the catch block drops it.
  // Otherwise it is dropped after g_settings_new_full has taken its own reference.
  GSettingsSchema* schema = LookUpSchema(store_);
  try {
    RequireLastingStore(store_);
  } catch (...) {
    g_settings_schema_unref(schema);
    throw;
  }
  settings_->uriKeys.push_back(store_.pictureKey);
  // A schema that stores a plain file name gets no dark key, even when the schema has one.
  if (store_.pictureIsUri && g_settings_schema_has_key(schema, kPictureUriDark)) {
    settings_->uriKeys.push_back(kPictureUriDark);
  }
  settings_->hasGradient = g_settings_schema_has_key(schema, kSecondaryColour) &&
                          g_settings_schema_has_key(schema, kShading);
  settings_->settings = g_settings_new_full(schema, nullptr, nullptr);
  g_settings_schema_unref(schema);
}

GnomeDesktopBackend::~GnomeDesktopBackend() = default;

std::string GnomeDesktopBackend::StoredPath(const std::string& value) const {
  return store_.pictureIsUri ? StoredPathOfUri(value) : value;
}

std::string GnomeDesktopBackend::StoredValue(const std::string& path) const {
  return store_.pictureIsUri ? UriOfPath(path, store_.desktop) : path;
}

DesktopWallpaper GnomeDesktopBackend::ReadDesktopSettings() {
  const std::string option = settings_->get(kPictureOptions);
  // The "none" placement is checked first, so a desktop set to show no picture reads as empty even
  // when its picture key still holds a URI.
  if (store_.noPicture != nullptr && option == store_.noPicture) return {};
  const std::string path = WithoutReloadSpelling(StoredPath(settings_->get(store_.pictureKey)));
  if (path.empty()) return {};
  // Options outside the mapping, such as a value from a newer desktop version, raise an Error
  // rather than being guessed.
  const auto placement = PlacementOfGnomeOption(option);
  if (!placement) {
    throw Error(std::string(store_.desktop) + "'s picture-options holds \"" + option +
                "\", which is no known placement");
  }
  const PlacementNumbers numbers = NumbersOfPlacement(*placement);
  return {path, numbers.style, numbers.tile};
}

void GnomeDesktopBackend::WriteDesktopSettings(const DesktopWallpaper& wallpaper) {
  const std::string value = StoredValue(wallpaper.path);
  // The placement may be empty for style and tile pairs that have no named placement; the path is
  // written all the same.
  const auto placement = PlacementOfNumbers(wallpaper.style, wallpaper.tile);
  bool changed = false;
  settings_->writeTogether([&] {
    for (const char* key : settings_->uriKeys) changed |= settings_->set(key, value);
    if (wallpaper.path.empty()) {
      // Without a "none" placement the empty picture alone shows none.
      if (store_.noPicture != nullptr) changed |= settings_->set(kPictureOptions, store_.noPicture);
    } else if (placement) {
      // A style without a GNOME name leaves the desktop's placement as it is.
      changed |= settings_->set(kPictureOptions, std::string(GnomeOptionOfPlacement(*placement)));
    }
  });
  // ORed in so that a later write that changes nothing does not hide an earlier change that
  // ApplyWallpaper has not yet seen.
  pictureChangedSinceApply_ |= changed;
}

void GnomeDesktopBackend::ApplyWallpaper() {
  // GNOME follows its settings by itself; a write that changed nothing still has to announce
  // the picture, which may have been rewritten under the same name.
  if (!pictureChangedSinceApply_) {
    settings_->writeTogether([&] {
      for (const char* key : settings_->uriKeys) {
        const std::string stored = StoredPath(settings_->get(key));
        // Only absolute file paths can be respelled. Empty values and non-file URIs are left
        // alone.
        if (stored.empty() || stored[0] != '/') continue;
        const std::string path = WithoutReloadSpelling(stored);
        // The path is stored under the spelling that differs from the current one. GNOME sees a
        // changed value and loads the file again, and readers strip the spelling back off.
        settings_->set(key, StoredValue(SpellingThatChanges(path, stored)));
      }
    });
  }
  // Reset after every call, so each ApplyWallpaper answers only for the writes made since the
  // previous one.
  pictureChangedSinceApply_ = false;
}

std::uint32_t GnomeDesktopBackend::DesktopColour() {
  // An unset or unparseable primary-color gives the default colour.
  return ParseHexColour(settings_->get(kPrimaryColour)).value_or(kDefaultDesktopColour);
}

DesktopFill GnomeDesktopBackend::DesktopColours() {
  DesktopFill fill;
  fill.primary = DesktopColour();
  fill.secondary = fill.primary;
  // Without the gradient keys the fill stays solid in the primary colour.
  if (!settings_->hasGradient) return fill;
  const std::string shading = settings_->get(kShading);  // an enumeration, read by its name
  // When secondary-color cannot be parsed, both ends of the gradient use the primary colour.
  fill.secondary = ParseHexColour(settings_->get(kSecondaryColour)).value_or(fill.primary);
  fill.shading = shading == "vertical" || shading == "vertical-gradient" ? Shading::kVertical
                 : shading == "horizontal" || shading == "horizontal-gradient"
                     ? Shading::kHorizontal
                     : Shading::kSolid;
  return fill;
}

DesktopState GnomeDesktopBackend::CaptureState(const DesktopState* previous,
                                               const std::string& albumPath) {
  DesktopState state;
  state.backend = name();
  // The colour keys are recorded but are never among the keys that RestoreState writes.
  std::vector<const char*> keys = settings_->uriKeys;
  keys.push_back(kPictureOptions);
  if (settings_->hasGradient) {
    keys.insert(keys.end(), {kPrimaryColour, kSecondaryColour, kShading});
  } else {
    keys.push_back(kPrimaryColour);
  }
  for (const char* key : keys) {
    if (const auto value = settings_->userValue(key)) {
      state.set(key, *value);
    } else {
      state.setAbsent(key);
    }
  }
  // On the first capture there is nothing to substitute, so whatever the desktop shows, the album
  // included, is recorded.
  if (previous == nullptr) return state;
  // What shows the album is Corvana's; the user's value of it is the earlier one.
  const bool lightIsAlbum = settings_->showsPath(store_.pictureKey, albumPath, store_.pictureIsUri);
  for (const char* key : settings_->uriKeys) {
    const bool album = settings_->showsPath(key, albumPath, store_.pictureIsUri);
    const auto earlier = previous->values.find(key);
    // A key that shows the album but has no earlier record keeps its current value, which is the
    // album's.
    if (album && earlier != previous->values.end()) state.values[key] = earlier->second;
  }
  const auto earlierOptions = previous->values.find(kPictureOptions);
  if (lightIsAlbum && earlierOptions != previous->values.end()) {
    state.values[kPictureOptions] = earlierOptions->second;
  }
  return state;
}

void GnomeDesktopBackend::RestoreState(const DesktopState& recorded, const std::string& albumPath) {
  std::vector<const char*> keys;
  for (const char* key : settings_->uriKeys) {
    // Only keys that still show the album are restored. A key the user has pointed elsewhere since
    // then is left untouched.
    if (settings_->showsPath(key, albumPath, store_.pictureIsUri)) keys.push_back(key);
  }
  if (settings_->showsPath(store_.pictureKey, albumPath, store_.pictureIsUri)) {
    keys.push_back(kPictureOptions);
  }
  settings_->writeTogether([&] {
    for (const char* key : keys) {
      const auto value = recorded.values.find(key);
      // Keys missing from the record are skipped, for example a dark key that the schema lacked at
      // capture time.
      if (value == recorded.values.end()) continue;
      if (value->second.present) {
        settings_->set(key, value->second.text);
      } else {
        // A key recorded as absent is reset to its default instead of being given an empty string.
        g_settings_reset(settings_->settings, key);
      }
    }
  });
  // Set even when nothing was written, so the next ApplyWallpaper does not respell the restored
  // picture.
  pictureChangedSinceApply_ = true;
}

}  // namespace pictaro
