/*
 * Reads and writes XFCE's wallpaper through xfconf on the D-Bus session bus. Each operation
 * fetches every property under /backdrop and groups them into monitor/workspace folders;
 * currentBackdrop_ then picks the folder to read and, through its monitor, the folders to write.
 * Writes set only values that differ and record in pictureChangedSinceApply_ whether anything
 * changed, which ApplyWallpaper uses to decide whether it must respell the picture path to make
 * xfdesktop reload it. CaptureState records the typed text of the values it would overwrite, and
 * RestoreState puts them back only in folders that still show the album's picture.
 */
#include "platform/desktop_backend_xfce.h"

#include <gio/gio.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

#include "model/core/error.h"
#include "platform/desktop_backend_colour.h"
#include "platform/desktop_backend_reload.h"
#include "platform/desktop_backend_session_bus.h"
#include "platform/placement_mapping.h"

namespace pictaro {
namespace {

constexpr char kService[] = "org.xfce.Xfconf";
constexpr char kObject[] = "/org/xfce/Xfconf";
constexpr char kInterface[] = "org.xfce.Xfconf";
constexpr char kChannel[] = "xfce4-desktop";
constexpr char kLastImage[] = "/last-image";
constexpr char kImageStyle[] = "/image-style";
// Applies to each call; a timeout reaches call() as an ordinary failure and is thrown as Error.
constexpr int kCallTimeoutMs = 10000;
// What xfdesktop shows when a backdrop has a picture but no image-style.
constexpr int kXfdesktopDefaultStyle = 5;

// A Variant owns one reference and drops it when destroyed.
struct VariantUnref {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// One monitor and workspace: the values of its folder that the backend uses.
struct Backdrop {
  // Each member is null when the folder has no such property.
  Variant lastImage;
  Variant imageStyle;
  Variant rgba1;
  Variant rgba2;
  Variant color1;  // the 16-bit colours of older xfdesktops
  Variant color2;
  Variant colorStyle;
};

// Widens any GVariant integer type to long long; doubles, strings and other types give nothing.
std::optional<long long> IntegerOf(GVariant* value) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) return g_variant_get_int32(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) return g_variant_get_uint32(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64)) return g_variant_get_int64(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT16)) return g_variant_get_int16(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT16)) return g_variant_get_uint16(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BYTE)) return g_variant_get_byte(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT64)) {
    return static_cast<long long>(g_variant_get_uint64(value));
  }
  return std::nullopt;
}

// Gives "" for a null or non-string value, so a folder with only an image-style reads as having no
// picture path.
std::string StringOf(GVariant* value) {
  if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) return {};
  return g_variant_get_string(value, nullptr);
}

// The four channels of an xfconf colour array, each scaled to 0..1.
std::optional<std::uint32_t> ColourOfArray(GVariant* array, double fullScale) {
  // Needs an array of variants with at least three children; only the first three (red, green,
  // blue) are read, so a fourth alpha value plays no part.
  if (array == nullptr || !g_variant_is_of_type(array, G_VARIANT_TYPE("av")) ||
      g_variant_n_children(array) < 3) {
    return std::nullopt;
  }
  std::uint32_t channels[3];
  for (std::size_t i = 0; i < 3; ++i) {
    Variant element(g_variant_get_child_value(array, i));
    // Each child of an "av" array is a boxed variant; this unwraps it to the number itself.
    Variant inner(g_variant_get_variant(element.get()));
    double value = 0;
    if (g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_DOUBLE)) {
      value = g_variant_get_double(inner.get());
    } else if (const auto integer = IntegerOf(inner.get())) {
      value = static_cast<double>(*integer);
    } else {
      return std::nullopt;
    }
    // Example: rgba 0.5 gives 0.5 * 255 = 127.5, rounded to 128; an older color of 32768 over
    // 65535 gives about 127.50, also 128. Values outside the scale clamp to 0 or 255.
    channels[i] = static_cast<std::uint32_t>(std::lround(std::clamp(value / fullScale, 0.0, 1.0) * 255));
  }
  return ColourOfRgb(channels[0], channels[1], channels[2]);
}

// A colour as xfdesktop keeps it: rgba (four doubles 0..1), else the older 16-bit color.
std::optional<std::uint32_t> BackdropColour(const Variant& rgba, const Variant& color) {
  // rgba is tried at full scale 1.0; only when it is missing or malformed is the older color read
  // at full scale 65535.
  if (auto colour = ColourOfArray(rgba.get(), 1.0)) return colour;
  return ColourOfArray(color.get(), 65535.0);
}

}  // namespace

// Owns the reference to the session bus connection and releases it on destruction, including when
// the constructor throws after creating it.
struct XfceDesktopBackend::Xfconf {
  GDBusConnection* bus = nullptr;

  ~Xfconf() {
    if (bus != nullptr) g_object_unref(bus);
  }

  // The reply, or nothing when xfconf says the property does not exist.
  Variant call(const char* method, GVariant* parameters, const char* replyType) const {
    g_autoptr(GError) error = nullptr;
    // Parameters built with g_variant_new are floating and taken over by this call; GDBus also
    // checks that the reply has replyType.
    GVariant* reply = g_dbus_connection_call_sync(bus, kService, kObject, kInterface, method,
                                                  parameters, G_VARIANT_TYPE(replyType),
                                                  G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                                                  &error);
    if (reply != nullptr) return Variant(reply);
    g_autofree gchar* remote = g_dbus_error_get_remote_error(error);
    // Only PropertyNotFound yields null; every other failure, including a timeout or a reply of
    // the wrong type, is thrown with the D-Bus error prefix stripped from the message.
    if (remote != nullptr && std::string(remote) == "org.xfce.Xfconf.Error.PropertyNotFound") {
      return nullptr;
    }
    g_dbus_error_strip_remote_error(error);
    throw Error(std::string("xfconf ") + method + " on " + kChannel + " failed: " + error->message);
  }

  // Every monitor and workspace folder that holds a last-image or an image-style, by name.
  std::map<std::string, Backdrop> backdrops() const {
    // Group 1 is the folder, e.g. /backdrop/screen0/monitorHDMI-1/workspace0, and group 2 the
    // value name; deeper keys and other names do not match and are skipped. Static, so it is
    // compiled once.
    static const std::regex kKey(
        R"(^(/backdrop/screen0/monitor[^/]+/workspace[0-9]+)/(last-image|image-style|rgba1|rgba2|color1|color2|color-style)$)");
    std::map<std::string, Backdrop> result;
    // A null reply, meaning xfconf has nothing under /backdrop, gives an empty map.
    Variant reply = call("GetAllProperties", g_variant_new("(ss)", kChannel, "/backdrop"), "(a{sv})");
    if (!reply) return result;
    GVariantIter* iter = nullptr;
    g_variant_get(reply.get(), "(a{sv})", &iter);
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    // "{&sv}" borrows the key from the reply but hands over a new reference to the value, which
    // owned takes so that skipped values are released too.
    while (g_variant_iter_next(iter, "{&sv}", &key, &value)) {
      Variant owned(value);
      std::cmatch match;
      if (!std::regex_match(key, match, kKey)) continue;
      // operator[] creates the folder on its first matching key, so folders holding only colours
      // exist here until the erase below.
      Backdrop& backdrop = result[match[1].str()];
      const std::string name = match[2].str();
      Variant& slot = name == "last-image"    ? backdrop.lastImage
                      : name == "image-style" ? backdrop.imageStyle
                      : name == "rgba1"       ? backdrop.rgba1
                      : name == "rgba2"       ? backdrop.rgba2
                      : name == "color1"      ? backdrop.color1
                      : name == "color2"      ? backdrop.color2
                                              : backdrop.colorStyle;
      slot = std::move(owned);
    }
    g_variant_iter_free(iter);
    // Drops folders with neither last-image nor image-style, so a folder with colours alone is
    // never taken as shown or written.
    std::erase_if(result, [](const auto& entry) {
      return !entry.second.lastImage && !entry.second.imageStyle;
    });
    return result;
  }

  void set(const std::string& property, GVariant* value) const {
    call("SetProperty", g_variant_new("(ssv)", kChannel, property.c_str(), value), "()");
  }
  void reset(const std::string& property) const {
    // The FALSE makes the reset non-recursive: only this one property is removed.
    call("ResetProperty", g_variant_new("(ssb)", kChannel, property.c_str(), FALSE), "()");
  }
};

// A non-empty problem text from SessionServiceProblem becomes the thrown Error before the bus is
// even requested.
XfceDesktopBackend::XfceDesktopBackend(std::string currentBackdrop)
    : xfconf_(std::make_unique<Xfconf>()), currentBackdrop_(std::move(currentBackdrop)) {
  const std::string problem = SessionServiceProblem(kService);
  if (!problem.empty()) throw Error(problem);
  g_autoptr(GError) error = nullptr;
  xfconf_->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (xfconf_->bus == nullptr) {
    throw Error(std::string("The D-Bus session bus cannot be reached: ") + error->message);
  }
}

XfceDesktopBackend::~XfceDesktopBackend() = default;

// Keeps the workspace part and swaps the monitor. For example, current
// "/backdrop/screen0/monitoreDP-1/workspace2" with connector "HDMI-1" becomes
// "/backdrop/screen0/monitorHDMI-1/workspace2"; with no "/workspace" part, workspace0 is used.
void XfceDesktopBackend::SetAlbumMonitor(const std::string& connector) {
  const std::size_t workspace = currentBackdrop_.rfind("/workspace");
  const std::string tail =
      workspace == std::string::npos ? "/workspace0" : currentBackdrop_.substr(workspace);
  currentBackdrop_ = "/backdrop/screen0/monitor" + connector + tail;
}

namespace {

// "/backdrop/screen0/monitorX/" of "/backdrop/screen0/monitorX/workspace2".
std::string MonitorFolder(const std::string& backdrop) {
  const std::size_t workspace = backdrop.rfind("/workspace");
  // The trailing '/' keeps prefix matches exact, so "monitorHDMI-1/" does not match
  // "monitorHDMI-10/workspace0". Without "/workspace" the whole string is returned, with no
  // trailing '/'.
  return workspace == std::string::npos ? backdrop : backdrop.substr(0, workspace + 1);
}

// The folder on screen when it has a wallpaper, else the album monitor's first, else the first.
std::map<std::string, Backdrop>::const_iterator ShownFolder(
    const std::map<std::string, Backdrop>& backdrops, const std::string& current) {
  if (backdrops.empty()) return backdrops.end();
  const auto found = backdrops.find(current);
  if (found != backdrops.end()) return found;
  const std::string monitor = MonitorFolder(current);
  // The map is sorted, so the first key not below the monitor folder is that monitor's
  // lowest-sorted workspace if it has one; the order is by string, so workspace10 comes before
  // workspace2.
  const auto sameMonitor = backdrops.lower_bound(monitor);
  if (sameMonitor != backdrops.end() && sameMonitor->first.compare(0, monitor.size(), monitor) == 0) {
    return sameMonitor;
  }
  // Otherwise the first folder in map order.
  return backdrops.begin();
}

const Backdrop* ShownBackdrop(const std::map<std::string, Backdrop>& backdrops,
                              const std::string& current) {
  const auto shown = ShownFolder(backdrops, current);
  return shown != backdrops.end() ? &shown->second : nullptr;
}

int StyleOf(const Backdrop& backdrop, const std::string& folder) {
  // A missing image-style gives xfdesktop's default; a value that is present but not an integer
  // throws, printing the value.
  if (!backdrop.imageStyle) return kXfdesktopDefaultStyle;
  const auto style = IntegerOf(backdrop.imageStyle.get());
  if (!style) {
    g_autofree gchar* text = g_variant_print(backdrop.imageStyle.get(), FALSE);
    throw Error("XFCE's " + folder + kImageStyle + " holds " + text + ", which is not a number");
  }
  return static_cast<int>(*style);
}

// Every workspace of the album monitor that has a wallpaper, else the one on screen.
std::vector<std::string> FoldersToWrite(const std::map<std::string, Backdrop>& backdrops,
                                        const std::string& current) {
  // Collects every folder whose name starts with the album monitor's folder.
  std::vector<std::string> folders;
  const std::string monitor = MonitorFolder(current);
  for (const auto& entry : backdrops) {
    if (entry.first.compare(0, monitor.size(), monitor) == 0) folders.push_back(entry.first);
  }
  // With no such folder, the current one is used even though it has no properties yet, so writes
  // create them there.
  if (folders.empty()) folders.push_back(current);
  return folders;
}

}  // namespace

// Returns empty values when there is no folder or its style is kXfceStyleNone, and throws for a
// style number with no known placement.
DesktopWallpaper XfceDesktopBackend::ReadDesktopSettings() {
  const auto backdrops = xfconf_->backdrops();
  const auto shownFolder = ShownFolder(backdrops, currentBackdrop_);
  if (shownFolder == backdrops.end()) return {};
  const Backdrop* shown = &shownFolder->second;
  const std::string& folder = shownFolder->first;
  const int style = StyleOf(*shown, folder);
  if (style == kXfceStyleNone) return {};
  const auto placement = PlacementOfXfceStyle(style);
  if (!placement) {
    throw Error("XFCE's " + folder + kImageStyle + " holds " + std::to_string(style) +
                ", which is no known placement");
  }
  const PlacementNumbers numbers = NumbersOfPlacement(*placement);
  // WithoutReloadSpelling undoes the alternate spelling that ApplyWallpaper may have stored, so
  // callers see the path as it was written.
  return {WithoutReloadSpelling(StringOf(shown->lastImage.get())), numbers.style, numbers.tile};
}

void XfceDesktopBackend::WriteDesktopSettings(const DesktopWallpaper& wallpaper) {
  const auto backdrops = xfconf_->backdrops();
  const auto placement = PlacementOfNumbers(wallpaper.style, wallpaper.tile);
  std::optional<int> style;
  // An empty path is written together with style kXfceStyleNone, which ReadDesktopSettings later
  // reads back as no wallpaper.
  if (wallpaper.path.empty()) {
    style = kXfceStyleNone;
  } else if (placement) {
    style = XfceStyleOfPlacement(*placement);  // else the desktop keeps its placement
  }
  bool changed = false;
  for (const std::string& folder : FoldersToWrite(backdrops, currentBackdrop_)) {
    const auto found = backdrops.find(folder);
    const Backdrop* old = found != backdrops.end() ? &found->second : nullptr;
    // Compared verbatim, so a stored alternate spelling of the same path counts as different, is
    // rewritten, and marks the change.
    if (old == nullptr || !old->lastImage || StringOf(old->lastImage.get()) != wallpaper.path) {
      xfconf_->set(folder + kLastImage, g_variant_new_string(wallpaper.path.c_str()));
      changed = true;
    }
    const std::optional<long long> oldStyle =
        old != nullptr && old->imageStyle ? IntegerOf(old->imageStyle.get()) : std::nullopt;
    // A folder with no image-style has oldStyle empty, which differs from any style, so the style
    // is written there.
    if (style && oldStyle != *style) {
      xfconf_->set(folder + kImageStyle, g_variant_new_int32(*style));
      changed = true;
    }
  }
  // |= lets several writes before one apply accumulate.
  pictureChangedSinceApply_ |= changed;
}

// The respelling below runs only when nothing was written since the last apply; either way, the
// flag is cleared at the end.
void XfceDesktopBackend::ApplyWallpaper() {
  // xfdesktop follows xfconf by itself, but xfconf announces only changed values: a picture
  // rewritten under the same name is announced under its other spelling.
  if (!pictureChangedSinceApply_) {
    const auto backdrops = xfconf_->backdrops();
    for (const std::string& folder : FoldersToWrite(backdrops, currentBackdrop_)) {
      const auto found = backdrops.find(folder);
      if (found == backdrops.end()) continue;
      const std::string stored = StringOf(found->second.lastImage.get());
      // Only absolute paths are respelled; empty and relative values are left as they are.
      if (stored.empty() || stored[0] != '/') continue;
      // The spelling differs from the stored string, so xfconf announces a change and xfdesktop
      // loads the file again.
      const std::string spelling = SpellingThatChanges(WithoutReloadSpelling(stored), stored);
      xfconf_->set(folder + kLastImage, g_variant_new_string(spelling.c_str()));
    }
  }
  pictureChangedSinceApply_ = false;
}

// The primary colour of the shown folder, worked out by DesktopColours.
std::uint32_t XfceDesktopBackend::DesktopColour() { return DesktopColours().primary; }

namespace {

// A value with its type ("int32 5", "'/a b.png'"), as g_variant_parse reads it back.
std::string TypedText(GVariant* value) {
  // Printed with type annotations so that the untyped g_variant_parse in RestoreState rebuilds the
  // same type.
  g_autofree gchar* text = g_variant_print(value, TRUE);
  return text;
}

// A missing value is recorded as absent so that RestoreState resets it rather than leaving the
// album's value.
void Record(DesktopState& state, const std::string& key, const Variant& value) {
  if (value) {
    state.set(key, TypedText(value.get()));
  } else {
    state.setAbsent(key);
  }
}

// Compares after removing the reload spelling, so a respelled path still counts as showing the
// album picture.
bool ShowsPath(const Backdrop* backdrop, const std::string& path) {
  return backdrop != nullptr && backdrop->lastImage &&
         WithoutReloadSpelling(StringOf(backdrop->lastImage.get())) == path;
}

const Backdrop* Find(const std::map<std::string, Backdrop>& backdrops, const std::string& folder) {
  const auto found = backdrops.find(folder);
  return found != backdrops.end() ? &found->second : nullptr;
}

}  // namespace

// Records, for each folder that a write would touch, the values a write would replace.
DesktopState XfceDesktopBackend::CaptureState(const DesktopState* previous,
                                              const std::string& albumPath) {
  const auto backdrops = xfconf_->backdrops();
  DesktopState state;
  state.backend = name();
  for (const std::string& folder : FoldersToWrite(backdrops, currentBackdrop_)) {
    const Backdrop* backdrop = Find(backdrops, folder);
    const std::string image = folder + kLastImage;
    const std::string style = folder + kImageStyle;
    // When a folder already shows the album picture and the previous state covered it, its
    // previous entries are copied instead, so recapturing keeps the values from before the album
    // took over rather than the album's own.
    if (previous != nullptr && ShowsPath(backdrop, albumPath) && previous->values.count(image)) {
      const std::string prefix = folder + "/";
      // Walks every key that starts with the folder plus '/', beginning at the first such key in
      // the sorted map.
      for (auto it = previous->values.lower_bound(prefix);
           it != previous->values.end() && it->first.rfind(prefix, 0) == 0; ++it) {
        state.values.insert(*it);
      }
      continue;
    }
    // A folder with no properties is recorded with both last-image and image-style as absent.
    const Backdrop none;
    const Backdrop& values = backdrop != nullptr ? *backdrop : none;
    Record(state, image, values.lastImage);
    Record(state, style, values.imageStyle);
    // Colours are recorded only when present, with no absent marker, since RestoreState never
    // writes them.
    if (values.rgba1) state.set(folder + "/rgba1", TypedText(values.rgba1.get()));
    if (values.rgba2) state.set(folder + "/rgba2", TypedText(values.rgba2.get()));
    if (values.colorStyle) state.set(folder + "/color-style", TypedText(values.colorStyle.get()));
  }
  return state;
}

// Restores last-image and image-style only in folders that still show the album picture, so a
// wallpaper the user chose since is kept.
void XfceDesktopBackend::RestoreState(const DesktopState& recorded, const std::string& albumPath) {
  const auto backdrops = xfconf_->backdrops();
  for (const auto& [key, value] : recorded.values) {
    const bool image = key.ends_with(kLastImage);
    if (!image && !key.ends_with(kImageStyle)) continue;  // colours are never written
    const std::string folder = key.substr(0, key.rfind('/'));
    // Checked against the snapshot taken before any write, so restoring one key of a folder does
    // not affect the check for its other key.
    if (!ShowsPath(Find(backdrops, folder), albumPath)) continue;
    if (!value.present) {
      xfconf_->reset(key);
      continue;
    }
    g_autoptr(GError) error = nullptr;
    // With no expected type, the type comes from the annotated text; the returned reference is
    // ours and owned releases it after the set.
    GVariant* parsed = g_variant_parse(nullptr, value.text.c_str(), nullptr, nullptr, &error);
    if (parsed == nullptr) {
      throw Error("The recorded XFCE value " + key + " = " + value.text + " cannot be read: " +
                  error->message);
    }
    Variant owned(parsed);
    xfconf_->set(key, owned.get());
  }
  // Set even when nothing was written, so the next ApplyWallpaper skips the respelling.
  pictureChangedSinceApply_ = true;
}

// Uses the default colour when no folder is shown; the secondary colour falls back to the primary.
DesktopFill XfceDesktopBackend::DesktopColours() {
  const auto backdrops = xfconf_->backdrops();
  const Backdrop* shown = ShownBackdrop(backdrops, currentBackdrop_);
  DesktopFill fill{kDefaultDesktopColour, kDefaultDesktopColour, Shading::kSolid};
  if (shown == nullptr) return fill;
  fill.primary = BackdropColour(shown->rgba1, shown->color1).value_or(kDefaultDesktopColour);
  fill.secondary = BackdropColour(shown->rgba2, shown->color2).value_or(fill.primary);
  // xfdesktop's color-style: 0 solid, 1 horizontal gradient, 2 vertical gradient, 3 none
  // (transparent, which shows black on a plain X screen; taken as the solid colour).
  const auto style = shown->colorStyle ? IntegerOf(shown->colorStyle.get()) : std::nullopt;
  // An empty style compares unequal to 1 and to 2, so a folder without color-style is painted
  // solid.
  fill.shading = style == 1 ? Shading::kHorizontal : style == 2 ? Shading::kVertical : Shading::kSolid;
  return fill;
}

}  // namespace pictaro
