/*
 * Builds the JavaScript that plasmashell evaluates for the KDE backend and parses what each script
 * prints. The write, read and capture scripts all start with AlbumScreenScript, which settles
 * which Plasma screen is the album's, and then walk desktops(). Write and read touch only desktops
 * on that screen, while capture lists every desktop and tags it. Answers are lines of space- or
 * tab-separated, percent-encoded fields, and an answer of any other shape throws Error. The
 * records that ParseKdeCaptureAnswer returns are the input of KdeRestoreScript.
 */
#include "platform/desktop_backend_kde_script.h"

#include <cstdio>
#include <vector>

#include "model/core/error.h"

namespace pictaro {
namespace {

// Spliced into the desktop loop after the plugin check of d, so that the readConfig and
// writeConfig calls that follow address org.kde.image's General group.
constexpr char kSelectImageConfig[] =
    "  d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n";
// Plasma's default when a desktop has never stored a FillMode (PreserveAspectCrop).
constexpr char kDefaultFillMode[] = "2";

// Strips only trailing newlines, carriage returns and spaces; leading ones stay, so " changed"
// does not match in ParseKdeWriteAnswer.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reverses encodeURIComponent byte by byte, so multi-byte UTF-8 comes back as its original bytes:
// "a%2Fb" gives "a/b". A '%' without two hex digits after it, as in a trailing "%4", throws
// instead of being kept.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else if (text[i] == '%') {
      throw Error("Plasma answered a wallpaper URI with a damaged escape: " + std::string(text));
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string AreaLiteral(const KdeArea& area) {
  return "{x: " + std::to_string(area.x) + ", y: " + std::to_string(area.y) +
         ", width: " + std::to_string(area.width) + ", height: " + std::to_string(area.height) + "}";
}

// Defines albumScreen, Plasma's number of the album screen, and onAlbumScreen(desktop).
std::string AlbumScreenScript(const KdeAlbumScreen& screen) {
  // The device area goes before the logical one and an absent area is left out; with neither,
  // albumAreas is empty and the script falls back to screen.number.
  std::string areas;
  for (const auto& area : {screen.device, screen.logical}) {
    if (area) areas += (areas.empty() ? "" : ", ") + AreaLiteral(*area);
  }
  // sameArea allows a difference of up to one pixel in each of x, y, width and height, so a width
  // of 1279 matches 1280. Screens are tried in Plasma's order and the first match wins.
  // screen.number is used only when screenGeometry or screenCount is missing or when no screen
  // matches.
  return "var albumAreas = [" + areas + "];\n" +
         "function sameArea(g, a) {\n"
         "  return !!g && Math.abs(Number(g.x) - a.x) <= 1 && Math.abs(Number(g.y) - a.y) <= 1 &&\n"
         "         Math.abs(Number(g.width) - a.width) <= 1 &&\n"
         "         Math.abs(Number(g.height) - a.height) <= 1;\n"
         "}\n"
         "var albumScreen = (function () {\n"
         "  if (typeof screenGeometry === 'function' && typeof screenCount === 'number') {\n"
         "    for (var s = 0; s < screenCount; s++) {\n"
         "      var g = screenGeometry(s);\n"
         "      for (var a = 0; a < albumAreas.length; a++) if (sameArea(g, albumAreas[a])) return s;\n"
         "    }\n"
         "  }\n"
         "  return " + std::to_string(screen.number) + ";\n"
         "})();\n"
         "function onAlbumScreen(d) { return Number(d.screen) === albumScreen; }\n";
}

}  // namespace

std::string JsStringLiteral(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Each value is read before it is written, so a desktop that already holds it is not rewritten and
// `changed` stays false; switching the plugin counts as a change. A missing FillMode reads as the
// default 2, so asking for 2 on a desktop that never stored one writes nothing.
std::string KdeWriteScript(const KdeAlbumScreen& screen, const std::string& imageUri,
                           std::optional<int> fillMode) {
  std::string script;
  script += "var image = " + JsStringLiteral(imageUri) + ";\n";
  script += "var fillMode = " + (fillMode ? std::to_string(*fillMode) : std::string("null")) + ";\n";
  script += AlbumScreenScript(screen);
  script +=
      "var changed = false, found = false;\n"
      "var all = desktops();\n"
      "for (var i = 0; i < all.length; i++) {\n"
      "  var d = all[i];\n"
      "  if (!onAlbumScreen(d)) continue;\n"
      "  found = true;\n"
      "  if (d.wallpaperPlugin !== 'org.kde.image') {\n"
      "    d.wallpaperPlugin = 'org.kde.image';\n"
      "    changed = true;\n"
      "  }\n";
  script += kSelectImageConfig;
  script +=
      "  if (String(d.readConfig('Image', '')) !== image) {\n"
      "    d.writeConfig('Image', image);\n"
      "    changed = true;\n"
      "  }\n"
      "  if (fillMode !== null && Number(d.readConfig('FillMode', " +
      std::string(kDefaultFillMode) +
      ")) !== fillMode) {\n"
      "    d.writeConfig('FillMode', fillMode);\n"
      "    changed = true;\n"
      "  }\n"
      "}\n"
      "print(!found ? 'none\\n' : changed ? 'changed\\n' : 'unchanged\\n');\n";
  return script;
}

// Image and Color pass through encodeURIComponent, so neither can hold the space that separates
// the fields or a newline; FillMode is printed as read. The loop stops at the first matching
// desktop.
std::string KdeReadScript(const KdeAlbumScreen& screen) {
  std::string script = AlbumScreenScript(screen) +
      "var answer = '';\n"
      "var all = desktops();\n"
      "for (var i = 0; i < all.length; i++) {\n"
      "  var d = all[i];\n"
      "  if (!onAlbumScreen(d) || d.wallpaperPlugin !== 'org.kde.image') continue;\n";
  script += kSelectImageConfig;
  script += "  answer = String(d.readConfig('FillMode', " + std::string(kDefaultFillMode) +
            ")) + ' ' + encodeURIComponent(String(d.readConfig('Image', ''))) + ' ' +\n"
            "      encodeURIComponent(String(d.readConfig('Color', '')));\n"
            "  break;\n"
            "}\n"
            "print(answer + '\\n');\n";
  return script;
}

// Only trailing newlines are stripped, so a newline inside the answer throws, and so does a
// FillMode containing a space, which yields a fourth field. An empty Color leaves a trailing space
// and so an empty third field: "2 file%3A%2F%2F%2Fa.jpg " splits into "2", the encoded Image and
// "".
std::optional<KdeImageConfig> ParseKdeReadAnswer(std::string_view answer) {
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.remove_suffix(1);
  if (answer.empty()) return std::nullopt;
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t space = answer.find(' ', start);
    fields.push_back(answer.substr(start, space == std::string_view::npos ? space : space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  if (fields.size() < 2 || fields.size() > 3 || fields[0].empty() ||
      answer.find('\n') != std::string_view::npos) {
    throw Error("Plasma answered the wallpaper question with \"" + std::string(answer) + "\"");
  }
  return KdeImageConfig{PercentDecoded(fields[1]), std::string(fields[0]),
                        fields.size() == 3 ? PercentDecoded(fields[2]) : std::string()};
}

// typed() keeps each value's script type in a prefix so that KdeRestoreScript can write it back as
// the same type; a String object counts as text. Every field is percent-encoded, so tabs and
// newlines inside ids or values cannot break a line. The closing 'end' line lets the parser tell a
// complete answer from a cut one.
std::string KdeCaptureScript(const KdeAlbumScreen& screen) {
  return AlbumScreenScript(screen) +
      "function typed(v) {\n"
      "  if (typeof v === 'number') return 'n:' + v;\n"
      "  if (typeof v === 'boolean') return 'b:' + v;\n"
      "  if (v !== null && typeof v === 'object' && !(v instanceof String)) return 'j:' + JSON.stringify(v);\n"
      "  return 's:' + String(v);\n"
      "}\n"
      "var out = '';\n"
      "var all = desktops();\n"
      "for (var i = 0; i < all.length; i++) {\n"
      "  var d = all[i];\n"
      "  out += 'desktop\\t' + encodeURIComponent(String(d.id)) + '\\t' +\n"
      "         encodeURIComponent(String(d.wallpaperPlugin)) + '\\t' +\n"
      "         (onAlbumScreen(d) ? 'album' : 'other') + '\\n';\n"
      "  var plugins = [String(d.wallpaperPlugin)];\n"
      "  if (plugins[0] !== 'org.kde.image') plugins.push('org.kde.image');\n"
      "  for (var p = 0; p < plugins.length; p++) {\n"
      "    var group = ['Wallpaper', plugins[p], 'General'];\n"
      "    d.currentConfigGroup = group;\n"
      "    var keys = d.configKeys || [];\n"
      "    for (var k = 0; k < keys.length; k++) {\n"
      "      out += 'value\\t' + encodeURIComponent(String(d.id)) + '\\t' +\n"
      "             encodeURIComponent(group.join('/')) + '\\t' + encodeURIComponent(keys[k]) +\n"
      "             '\\t' + encodeURIComponent(typed(d.readConfig(keys[k]))) + '\\n';\n"
      "    }\n"
      "  }\n"
      "}\n"
      "print(out + 'end\\n');\n";
}

// Every field is percent-decoded before its line is classified, so a damaged escape anywhere
// throws. A 'value' line joins the last desktop only when it carries that desktop's id. Only one
// final empty line may follow 'end': "end\n\n" is accepted, an empty line before 'end' throws, and
// an empty answer throws as cut short.
std::vector<KdeDesktopConfig> ParseKdeCaptureAnswer(std::string_view answer) {
  std::vector<KdeDesktopConfig> desktops;
  bool ended = false;
  while (!answer.empty()) {
    const std::size_t end = answer.find('\n');
    const std::string_view line = answer.substr(0, end);
    answer.remove_prefix(end == std::string_view::npos ? answer.size() : end + 1);
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      fields.push_back(PercentDecoded(line.substr(start, tab == std::string_view::npos ? tab : tab - start)));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (fields.size() == 1 && fields[0] == "end" && !ended) {
      ended = true;
    } else if (fields.size() == 4 && fields[0] == "desktop" && !ended &&
               (fields[3] == "album" || fields[3] == "other")) {
      desktops.push_back({fields[1], fields[2], {}, fields[3] == "album"});
    } else if (fields.size() == 5 && fields[0] == "value" && !ended && !desktops.empty() &&
               desktops.back().id == fields[1]) {
      desktops.back().values.push_back({fields[2], fields[3], fields[4]});
    } else if (!(line.empty() && answer.empty())) {
      throw Error("Plasma answered the question for its desktops with \"" + std::string(line) + "\"");
    }
  }
  if (!ended) throw Error("Plasma's answer for its desktops was cut short");
  return desktops;
}

// Records go in as literals built only from JsStringLiteral, with trailing commas that JavaScript
// allows. untyped() reverses the capture's prefixes: "n:3" becomes 3, "b:" is true only for
// "true", "j:" is parsed as JSON, and any other prefix leaves the text after it. Desktops are
// matched by id, so unlisted ones are untouched. The plugin is set before its values.
std::string KdeRestoreScript(const std::vector<KdeDesktopConfig>& desktops) {
  std::string script = "var records = [\n";
  for (const KdeDesktopConfig& desktop : desktops) {
    script += "  {id: " + JsStringLiteral(desktop.id) + ", plugin: " + JsStringLiteral(desktop.plugin) +
              ", values: [";
    for (const KdeConfigValue& value : desktop.values) {
      script += "[" + JsStringLiteral(value.group) + ", " + JsStringLiteral(value.key) + ", " +
                JsStringLiteral(value.typed) + "], ";
    }
    script += "]},\n";
  }
  script +=
      "];\n"
      "function untyped(t) {\n"
      "  var kind = t.substring(0, 2), text = t.substring(2);\n"
      "  if (kind === 'n:') return Number(text);\n"
      "  if (kind === 'b:') return text === 'true';\n"
      "  if (kind === 'j:') return JSON.parse(text);\n"
      "  return text;\n"
      "}\n"
      "var all = desktops();\n"
      "for (var i = 0; i < all.length; i++) {\n"
      "  var d = all[i];\n"
      "  for (var r = 0; r < records.length; r++) {\n"
      "    if (records[r].id !== String(d.id)) continue;\n"
      "    d.wallpaperPlugin = records[r].plugin;\n"
      "    var values = records[r].values;\n"
      "    for (var v = 0; v < values.length; v++) {\n"
      "      d.currentConfigGroup = values[v][0].split('/');\n"
      "      d.writeConfig(values[v][1], untyped(values[v][2]));\n"
      "    }\n"
      "  }\n"
      "}\n"
      "print('restored\\n');\n";
  return script;
}

// Trailing whitespace is ignored; "none" means the write script found no desktop on the album
// screen.
bool ParseKdeWriteAnswer(std::string_view answer) {
  answer = Trimmed(answer);
  if (answer == "changed") return true;
  if (answer == "unchanged") return false;
  if (answer == "none") throw Error("Plasma shows no desktop on the album monitor's screen");
  throw Error("Plasma answered the wallpaper change with \"" + std::string(answer) + "\"");
}

}  // namespace pictaro
