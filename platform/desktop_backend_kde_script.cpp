#include "platform/desktop_backend_kde_script.h"

#include <cstdio>
#include <vector>

#include "model/core/error.h"

namespace pictaro {
namespace {

constexpr char kSelectImageConfig[] =
    "  d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n";
// Plasma's default when a desktop has never stored a FillMode (PreserveAspectCrop).
constexpr char kDefaultFillMode[] = "2";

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

std::string KdeWriteScript(const std::string& imageUri, std::optional<int> fillMode) {
  std::string script;
  script += "var image = " + JsStringLiteral(imageUri) + ";\n";
  script += "var fillMode = " + (fillMode ? std::to_string(*fillMode) : std::string("null")) + ";\n";
  script +=
      "var changed = false;\n"
      "var all = desktops();\n"
      "for (var i = 0; i < all.length; i++) {\n"
      "  var d = all[i];\n"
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
      "print(changed ? 'changed\\n' : 'unchanged\\n');\n";
  return script;
}

std::string KdeReadScript() {
  std::string script =
      "var answer = '';\n"
      "var all = desktops();\n"
      "for (var i = 0; i < all.length; i++) {\n"
      "  var d = all[i];\n"
      "  if (d.wallpaperPlugin !== 'org.kde.image') continue;\n";
  script += kSelectImageConfig;
  script += "  answer = String(d.readConfig('FillMode', " + std::string(kDefaultFillMode) +
            ")) + ' ' + encodeURIComponent(String(d.readConfig('Image', ''))) + ' ' +\n"
            "      encodeURIComponent(String(d.readConfig('Color', '')));\n"
            "  break;\n"
            "}\n"
            "print(answer + '\\n');\n";
  return script;
}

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

bool ParseKdeWriteAnswer(std::string_view answer) {
  answer = Trimmed(answer);
  if (answer == "changed") return true;
  if (answer == "unchanged") return false;
  throw Error("Plasma answered the wallpaper change with \"" + std::string(answer) + "\"");
}

}  // namespace pictaro
