#pragma once
// The scripts that Plasma runs for the KDE backend (plasmashell's evaluateScript, Plasma's
// desktop scripting API) and the reading of their answer. Values go into a script only as
// JSON string literals or numbers, so no value can change what the script does.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pictaro {

// `text` as a double-quoted JavaScript string literal: quotes, backslashes, control characters
// and the JavaScript line separators U+2028/U+2029 escaped; other UTF-8 passes unchanged.
std::string JsStringLiteral(std::string_view text);

// A rectangle of the desktop in pixels.
struct KdeArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The screen whose desktops show the album. Plasma numbers its screens itself; the scripts take
// the screen whose geometry (screenGeometry) is the album monitor's, in device pixels or in
// Plasma's scaled ones, and only where no screen has it the screen `number`.
struct KdeAlbumScreen {
  int number = 0;
  std::optional<KdeArea> device;   // the monitor in device pixels; none: go by `number` only
  std::optional<KdeArea> logical;  // the same divided by the desktop's scale
};

// Puts the album screen's desktops on the image wallpaper with Image = `imageUri` and, when
// given, FillMode = `fillMode`. Prints "changed" when any desktop's value differed, "unchanged"
// when none did, and "none" when no desktop is on that screen.
std::string KdeWriteScript(const KdeAlbumScreen& screen, const std::string& imageUri,
                           std::optional<int> fillMode);

// Prints "<FillMode> <Image> <Color>" (Image and Color percent-encoded, Color empty when not
// stored) of the album screen's first desktop on the image wallpaper, or nothing when there is
// none.
std::string KdeReadScript(const KdeAlbumScreen& screen);

struct KdeImageConfig {
  std::string image;  // the Image value as stored: a file URI, or a path
  std::string fillMode;
  std::string colour;  // the Color value as the script engine spells it; empty when not stored
};

// The answer of KdeReadScript; nothing when no desktop shows an image wallpaper. Throws Error
// for an answer of another shape.
std::optional<KdeImageConfig> ParseKdeReadAnswer(std::string_view answer);

// The answer of KdeWriteScript: true for "changed". Throws Error for "none" and any other
// answer.
bool ParseKdeWriteAnswer(std::string_view answer);

// One configuration value of a desktop: its group ("Wallpaper/org.kde.image/General"), key, and
// value with its script type: "s:" text, "n:" number, "b:" true or false, "j:" JSON of a list.
struct KdeConfigValue {
  std::string group;
  std::string key;
  std::string typed;
  bool operator==(const KdeConfigValue&) const = default;
};

struct KdeDesktopConfig {
  std::string id;      // the containment's id
  std::string plugin;  // its wallpaper plugin
  std::vector<KdeConfigValue> values;
  bool onAlbumScreen = false;
};

// Prints every desktop's id, wallpaper plugin and whether it is on the album screen, and every
// value of its plugin's General group and of org.kde.image's (slideshows, colours and all).
std::string KdeCaptureScript(const KdeAlbumScreen& screen);
// Throws Error for an answer of another shape.
std::vector<KdeDesktopConfig> ParseKdeCaptureAnswer(std::string_view answer);

// Puts each listed desktop (by id) back on its plugin and writes its values, typed as recorded.
// Prints "restored".
std::string KdeRestoreScript(const std::vector<KdeDesktopConfig>& desktops);

}  // namespace pictaro
