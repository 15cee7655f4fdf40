// The KDE backend. Plasma cannot run here, so its scripts run in node against a stand-in of
// Plasma's desktop scripting API (desktops(), wallpaperPlugin, currentConfigGroup, readConfig,
// writeConfig, print), served as org.kde.plasmashell /PlasmaShell evaluateScript on a private
// session bus. What real Plasma does with the stored values is not checked.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "desktop_backend_test_support.h"
#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/settings/registry_store.h"
#include "platform/desktop_backend_kde.h"
#include "platform/desktop_backend_kde_script.h"
#include "platform/screen_layout.h"

namespace pictaro {
namespace {

// A JSON/JavaScript string literal decoder written for the test, independent of the encoder.
std::optional<std::string> DecodeLiteral(const std::string& literal) {
  // A literal must start and end with a double quote; anything else is refused rather than
  // decoded.
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return std::nullopt;
  std::string out;
  // Reads the characters between the quotes, stopping before the closing one.
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    const char c = literal[i];
    // A raw quote or line break inside would end or break the literal in JavaScript, so finding
    // one means the encoder let it through.
    if (c == '"' || c == '\n' || c == '\r') return std::nullopt;  // would end the literal
    if (c != '\\') {
      out += c;
      continue;
    }
    // The character after a backslash decides the escape.
    const char e = literal[++i];
    if (e == '"' || e == '\\' || e == '/') {
      out += e;
    } else if (e == 'u' && i + 4 < literal.size()) {
      const unsigned code = std::stoul(literal.substr(i + 1, 4), nullptr, 16);
      i += 4;
      if (code < 0x80) {
        out += static_cast<char>(code);
      } else if (code == 0x2028 || code == 0x2029) {
        out += "\xE2\x80";
        out += static_cast<char>(code == 0x2028 ? 0xA8 : 0xA9);
      } else {
        return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
  }
  return out;
}

TEST(KdeScript, StringLiteralsEscapeWhatCouldEndOrBreakThem) {
  struct Case {
    std::string text;
    std::string literal;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a\"b", "\"a\\\"b\""},
      {"a'b", "\"a'b\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"line\nbreak\r", "\"line\\u000abreak\\u000d\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"tab\tdel\x7F", "\"tab\\u0009del\\u007f\""},
      {"sep\xE2\x80\xA8par\xE2\x80\xA9", "\"sep\\u2028par\\u2029\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    EXPECT_EQ(JsStringLiteral(c.text), c.literal);
    // Decoding the encoder's output must give the original bytes back.
    EXPECT_EQ(DecodeLiteral(JsStringLiteral(c.text)), c.text);
  }
}

TEST(KdeScript, HostilePathReachesTheScriptOnlyAsOneLiteral) {
  // A path holding quotes, a backslash, a newline and U+2028 that reads like script code.
  const std::string path = "/tmp/it's \"q\" \\ x\n'); desktops()[0].writeConfig('Image', 'evil\xE2\x80\xA8.png";
  const std::string uri = KdeImageOfPath(path);
  // The URI escapes space as %20, '"' as %22, backslash as %5C, newline as %0A, ';' as %3B,
  // brackets as %5B/%5D and U+2028 as %E2%80%A8, while apostrophes and parentheses stay.
  EXPECT_EQ(uri,
            "file:///tmp/it's%20%22q%22%20%5C%20x%0A')%3B%20desktops()%5B0%5D.writeConfig('Image',"
            "%20'evil%E2%80%A8.png");
  EXPECT_EQ(KdePathOfImage(uri), path);
  const std::string script = KdeWriteScript({}, uri, 6);
  // The first script line must be exactly "var image = " (12 characters), one literal and ';', so
  // those are cut off before decoding.
  const std::string line = script.substr(0, script.find('\n'));
  ASSERT_EQ(line.rfind("var image = ", 0), 0u) << line;
  ASSERT_EQ(line.back(), ';');
  EXPECT_EQ(DecodeLiteral(line.substr(12, line.size() - 13)), uri);
  // The raw path never appears in the script, only its escaped URI.
  EXPECT_EQ(script.find(path), std::string::npos);
  EXPECT_NE(script.find("var fillMode = 6;\n"), std::string::npos);
  // Without a fill mode the script gets null.
  EXPECT_NE(KdeWriteScript({}, uri, std::nullopt).find("var fillMode = null;\n"), std::string::npos);
}

TEST(KdeScript, ImageValuesBecomePathsAsCorvanaWroteThem) {
  // An empty path stays empty, a URI that is not a file passes through, and a relative path
  // throws.
  EXPECT_EQ(KdeImageOfPath(""), "");
  EXPECT_EQ(KdeImageOfPath("https://example.org/a.jpg"), "https://example.org/a.jpg");
  EXPECT_THROW(KdeImageOfPath("relative.bmp"), Error);
  // Reading back removes the "/./" spelling and accepts a plain path as it is.
  EXPECT_EQ(KdePathOfImage("file:///a/./Pictaro.bmp"), "/a/Pictaro.bmp");
  EXPECT_EQ(KdePathOfImage("/plain/path.png"), "/plain/path.png");
  EXPECT_EQ(KdePathOfImage("https://example.org/a.jpg"), "https://example.org/a.jpg");
}

TEST(KdeScript, AnswersAreReadStrictly) {
  // The answer is space-separated percent-encoded fields, fill mode and image with an optional
  // colour; "%2520" decodes once to "%20", leaving the URI itself escaped.
  const auto config = ParseKdeReadAnswer("2 file%3A%2F%2F%2Fa%2Fb%2520c.png\n");
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->fillMode, "2");
  EXPECT_EQ(config->image, "file:///a/b%20c.png");
  // A lone newline means no image desktop was found.
  EXPECT_EQ(ParseKdeReadAnswer("\n"), std::nullopt);
  // One field or four fields throw, as does a truncated escape such as "%2".
  EXPECT_THROW(ParseKdeReadAnswer("2"), Error);
  EXPECT_EQ(ParseKdeReadAnswer("2 a %23102030")->colour, "#102030");
  // Two spaces give an empty image field, which is accepted.
  EXPECT_EQ(ParseKdeReadAnswer("2  ")->image, "");
  EXPECT_THROW(ParseKdeReadAnswer("2 a b c"), Error);
  EXPECT_THROW(ParseKdeReadAnswer("2 a%2"), Error);
  // A write answer must be "changed" or "unchanged"; anything else, including a script's error
  // text, throws.
  EXPECT_TRUE(ParseKdeWriteAnswer("changed\n"));
  EXPECT_FALSE(ParseKdeWriteAnswer("unchanged"));
  EXPECT_THROW(ParseKdeWriteAnswer("none"), Error);
  EXPECT_THROW(ParseKdeWriteAnswer("TypeError: desktops is not a function"), Error);
}

// node runs each script between these two parts; the desktops live in a JSON file (a desktop
// without "screen" is on screen 0), the screens' geometry, when Plasma tells it, in another.
constexpr char kPlasmaPrelude[] = R"JS(
var fs = require('fs');
var stateFile = process.argv[2];
var screensFile = process.argv[3];
var printed = '';
function print(text) { printed += text; }
if (fs.existsSync(screensFile)) {
  var screens = JSON.parse(fs.readFileSync(screensFile, 'utf8'));
  var screenCount = screens.length;
  var screenGeometry = function (screen) { return screens[screen]; };
}
var all = JSON.parse(fs.readFileSync(stateFile, 'utf8')).map(function (s, index) {
  return {
    id: s.id === undefined ? index + 1 : s.id, screenGiven: s.screen !== undefined,
    screen: s.screen === undefined ? 0 : s.screen,
    wallpaperPlugin: s.plugin, currentConfigGroup: [], config: s.config,
    get configKeys() {
      var prefix = this.currentConfigGroup.join('/') + '/';
      return Object.keys(this.config).filter(function (k) {
        return k.indexOf(prefix) === 0 && k.substring(prefix.length).indexOf('/') < 0;
      }).map(function (k) { return k.substring(prefix.length); });
    },
    readConfig: function (key, fallback) {
      var value = this.config[this.currentConfigGroup.join('/') + '/' + key];
      return value === undefined ? fallback : value;
    },
    writeConfig: function (key, value) {
      this.config[this.currentConfigGroup.join('/') + '/' + key] = value;
    }
  };
});
function desktops() { return all; }
)JS";
// Writes the desktops back, keeping "screen" only where the input had one, so an untouched state
// file comes back identical; then prints what the script collected as the reply.
constexpr char kPlasmaEpilogue[] = R"JS(
fs.writeFileSync(stateFile, JSON.stringify(all.map(function (d) {
  var saved = d.screenGiven ? { screen: d.screen } : {};
  saved.plugin = d.wallpaperPlugin;
  saved.config = d.config;
  return saved;
})));

process.stdout.write(printed);
)JS";

// Declares one method, evaluateScript, taking a string and returning a string.
constexpr char kIntrospection[] =
    "<node><interface name='org.kde.PlasmaShell'><method name='evaluateScript'>"
    "<arg type='s' name='script' direction='in'/><arg type='s' direction='out'/>"
    "</method></interface></node>";

// org.kde.plasmashell on the session bus, answering evaluateScript on a thread of its own.
class FakePlasmaShell {
 public:
  // Blocks until run has registered the object and requested the bus name, so no test calls before
  // the service answers; ready lives on this stack frame and is set before started.get() returns.
  explicit FakePlasmaShell(std::string folder) : folder_(std::move(folder)) {
    std::promise<void> ready;
    auto started = ready.get_future();
    thread_ = std::thread([this, &ready] { run(ready); });
    started.get();
  }
  // The loop belongs to the service thread, so quitting is queued on its context; join then waits
  // for run's cleanup.
  ~FakePlasmaShell() {
    g_main_context_invoke(context_, [](gpointer loop) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(loop));
      return G_SOURCE_REMOVE;
    }, loop_);
    thread_.join();
  }
  std::string stateFile() const { return folder_ + "/desktops.json"; }
  std::string screensFile() const { return folder_ + "/screens.json"; }
  // Replaces the whole JSON state that the next script reads and rewrites.
  void setDesktops(const std::string& json) { WriteFileAtomically(stateFile(), json); }
  // The geometry of Plasma's screens in its numbering ("[{\"x\":0,...}]"); empty: a Plasma
  // that does not tell it.
  void setScreens(const std::string& json) {
    // Without a screens file the prelude leaves screenCount and screenGeometry undefined, as a
    // Plasma that tells no geometry.
    if (json.empty()) {
      std::filesystem::remove(screensFile());
    } else {
      WriteFileAtomically(screensFile(), json);
    }
  }
  // The state file as the last script's epilogue wrote it.
  std::string desktops() const { return ReadWholeFile(stateFile()); }

 private:
  // Runs on the service thread for each call: prelude, script and epilogue go into one file that
  // node runs with the state and screens files as arguments. A nonzero exit becomes a D-Bus error,
  // otherwise stdout is the reply.
  static void Call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                   GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    const gchar* script = nullptr;
    // "(&s)" borrows the string from parameters without copying it.
    g_variant_get(parameters, "(&s)", &script);
    auto* shell = static_cast<FakePlasmaShell*>(self);
    const std::string file = shell->folder_ + "/script.js";
    WriteFileAtomically(file, std::string(kPlasmaPrelude) + script + kPlasmaEpilogue);
    const testing::CommandResult result =
        testing::RunCommand({"node", file, shell->stateFile(), shell->screensFile()});
    if (result.exitCode != 0) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                                 "the script failed");
    } else {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(s)", result.output.c_str()));
    }
  }

  void run(std::promise<void>& ready) {
    // A context of its own, pushed as the thread default, so the connection's calls are dispatched
    // by this thread's loop.
    context_ = g_main_context_new();
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    // A separate connection to the private bus's address, authenticating as a client and
    // registering with the bus so it can own a name.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        getenv("DBUS_SESSION_BUS_ADDRESS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // Only the method-call handler is set.
    static const GDBusInterfaceVTable vtable = {Call, nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus, "/PlasmaShell", node->interfaces[0], &vtable, this,
                                      nullptr, nullptr);
    // Flags 0 ask for org.kde.plasmashell plainly; the reply is dropped.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.kde.plasmashell", 0u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply != nullptr) g_variant_unref(reply);
    // The constructor is released only after the name is requested.
    ready.set_value();
    g_main_loop_run(loop_);
    // Runs once the loop has quit, releasing in reverse order of creation.
    g_dbus_node_info_unref(node);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  std::string folder_;
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
};

// The key prefix of the image wallpaper's General group, as the prelude joins currentConfigGroup
// with '/'.
constexpr char kGroup[] = "Wallpaper/org.kde.image/General/";

class KdeBackend : public ::testing::Test {
 protected:
  // One home and bus per suite; plasmashell is on the bus only while a test holds a
  // FakePlasmaShell.
  static void SetUpTestSuite() {
    home_ = new testing::PrivateHome;
    bus_ = new testing::PrivateSessionBus;
  }
  // The session connection must not end the process when the private bus goes away.
  static void TearDownTestSuite() {
    if (GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
      g_dbus_connection_set_exit_on_close(connection, FALSE);
      g_object_unref(connection);
    }
    delete bus_;
    delete home_;
  }

  // Builds one desktop's JSON as the prelude reads it. An empty image or fill mode leaves that key
  // out, and the fill mode is inserted raw so a JSON string such as "\"fit\"" can be given; with
  // no "screen" the epilogue writes it back in the same form.
  static std::string Desktop(const std::string& plugin, const std::string& image,
                             const std::string& fillMode) {
    std::string config;
    if (!image.empty()) config += "\"" + std::string(kGroup) + "Image\":\"" + image + "\"";
    if (!fillMode.empty()) {
      config += (config.empty() ? "" : ",") + ("\"" + std::string(kGroup) + "FillMode\":" + fillMode);
    }
    return "{\"plugin\":\"" + plugin + "\",\"config\":{" + config + "}}";
  }

  static testing::PrivateHome* home_;
  static testing::PrivateSessionBus* bus_;
  // Each test gets its own folder for the service's files; the registry supplies a colour when no
  // desktop is on the image wallpaper.
  testing::TempFolder folder_;
  MemoryRegistryStore registry_;
};

testing::PrivateHome* KdeBackend::home_ = nullptr;
testing::PrivateSessionBus* KdeBackend::bus_ = nullptr;

TEST_F(KdeBackend, WithoutPlasmaTheChoiceFallsBackAndSaysWhy) {
  std::string reason;
  // Without the service on the bus the backend cannot be built.
  EXPECT_THROW(KdeDesktopBackend backend(registry_), Error);
  // Display ":3" with no Wayland display makes x11 the fallback.
  EXPECT_EQ(CreateDesktopBackend({"KDE", ":3", "", ""}, registry_, &reason)->name(), "x11");
  EXPECT_EQ(reason,
            "The kde desktop's wallpaper cannot be set (org.kde.plasmashell is not running on the "
            "D-Bus session bus); Pictaro uses its x11 wallpaper instead.");
}

TEST_F(KdeBackend, ReadsTheFirstImageDesktop) {
  FakePlasmaShell plasma(folder_.path());
  plasma.setDesktops("[" + Desktop("org.kde.color", "", "") + "," +
                     Desktop("org.kde.image", "file:///usr/share/wallpapers/a%20b.png", "1") + "]");
  std::string reason = "left over";
  auto backend = CreateDesktopBackend({"KDE", ":3", "", ""}, registry_, &reason);
  EXPECT_EQ(backend->name(), "kde");
  EXPECT_EQ(reason, "");
  EXPECT_EQ(backend->ReadDesktopSettings(), (DesktopWallpaper{"/usr/share/wallpapers/a b.png", 6, 0}));
  // An empty Image is no picture.
  plasma.setDesktops("[" + Desktop("org.kde.image", "", "1") + "]");
  EXPECT_EQ(backend->ReadDesktopSettings(), DesktopWallpaper{});
  // Never stored: Plasma's default FillMode, PreserveAspectCrop.
  plasma.setDesktops("[" + Desktop("org.kde.image", "file:///a.png", "") + "]");
  // FillMode 2 reads as style 10.
  EXPECT_EQ(backend->ReadDesktopSettings(), (DesktopWallpaper{"/a.png", 10, 0}));
  plasma.setDesktops("[" + Desktop("org.kde.image", "file:///a.png", "\"fit\"") + "]");
  // A FillMode stored as the string "fit" is not a number, so the read throws.
  EXPECT_THROW(backend->ReadDesktopSettings(), Error);
  // With no desktop on the image wallpaper there is nothing to read.
  plasma.setDesktops("[" + Desktop("org.kde.color", "", "") + "]");
  EXPECT_EQ(backend->ReadDesktopSettings(), DesktopWallpaper{});
}

TEST_F(KdeBackend, WritesEveryDesktopWithAHostilePathIntact) {
  FakePlasmaShell plasma(folder_.path());
  plasma.setDesktops("[" + Desktop("org.kde.color", "", "") + "," +
                     Desktop("org.kde.image", "file:///old.png", "2") + "]");
  KdeDesktopBackend backend(registry_);
  const std::string path = "/tmp/it's \"q\" \\ x\n'); print('pwned";
  // Every desktop is written, and the colour desktop is switched to the image plugin; style 0
  // becomes FillMode 6.
  backend.WriteDesktopSettings({path, 0, 0});
  const std::string image = "file:///tmp/it's%20%22q%22%20%5C%20x%0A')%3B%20print('pwned";
  // The path arrives only as the escaped Image, and the state file holds no sign of the text
  // injected after it.
  EXPECT_EQ(plasma.desktops(), "[" + Desktop("org.kde.image", image, "6") + "," +
                                   Desktop("org.kde.image", image, "6") + "]");
  // FillMode 6 reads as style 40, not the 0 written, since both styles store 6.
  EXPECT_EQ(backend.ReadDesktopSettings(), (DesktopWallpaper{path, 40, 0}));
}

TEST_F(KdeBackend, EveryFillModeGoesBothWays) {
  struct Case {
    int style, tile;
    const char* fillMode;
  };
  // The style and tile pairs that store each FillMode; every round starts from FillMode 7 so the
  // write visibly changes it.
  const Case cases[] = {{40, 0, "6"}, {41, 0, "3"}, {2, 0, "0"}, {6, 0, "1"},
                        {10, 0, "2"}, {42, 0, "4"}, {43, 0, "5"}};
  FakePlasmaShell plasma(folder_.path());
  KdeDesktopBackend backend(registry_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fillMode);
    plasma.setDesktops("[" + Desktop("org.kde.image", "file:///old.png", "7") + "]");
    backend.WriteDesktopSettings({"/p/a.png", c.style, c.tile});
    EXPECT_EQ(plasma.desktops(), "[" + Desktop("org.kde.image", "file:///p/a.png", c.fillMode) + "]");
    EXPECT_EQ(backend.ReadDesktopSettings(), (DesktopWallpaper{"/p/a.png", c.style, c.tile}));
  }
  // Plasma cannot span, and style 7 means nothing: the desktop keeps its FillMode.
  for (int style : {22, 7}) {
    plasma.setDesktops("[" + Desktop("org.kde.image", "file:///old.png", "1") + "]");
    backend.WriteDesktopSettings({"/p/a.png", style, 0});
    EXPECT_EQ(plasma.desktops(), "[" + Desktop("org.kde.image", "file:///p/a.png", "1") + "]");
  }
}

TEST_F(KdeBackend, RewrittenFileIsStoredUnderItsOtherSpellingOncePerInstall) {
  FakePlasmaShell plasma(folder_.path());
  plasma.setDesktops("[" + Desktop("org.kde.image", "file:///old.png", "2") + "]");
  KdeDesktopBackend backend(registry_);
  backend.WriteDesktopSettings({"/p/Pictaro.bmp", 1, 0});
  // Style 1 was stored as FillMode 3.
  backend.ApplyWallpaper();  // the write changed the Image: nothing more to do
  EXPECT_EQ(plasma.desktops(), "[" + Desktop("org.kde.image", "file:///p/Pictaro.bmp", "3") + "]");
  backend.WriteDesktopSettings({"/p/Pictaro.bmp", 1, 0});
  backend.ApplyWallpaper();
  // The same path again: apply stores the "/./" spelling so Image changes.
  EXPECT_EQ(plasma.desktops(), "[" + Desktop("org.kde.image", "file:///p/./Pictaro.bmp", "3") + "]");
  // Reading strips that spelling, and FillMode 3 reads as style 41.
  EXPECT_EQ(backend.ReadDesktopSettings(), (DesktopWallpaper{"/p/Pictaro.bmp", 41, 0}));
  backend.WriteDesktopSettings({"/p/Pictaro.bmp", 1, 0});
  backend.ApplyWallpaper();
  // The next install switches back to the plain spelling.
  EXPECT_EQ(plasma.desktops(), "[" + Desktop("org.kde.image", "file:///p/Pictaro.bmp", "3") + "]");
}

// A slideshow desktop, an image desktop with its own colour and a desktop that never stored
// anything: the album covers all three, and the record puts back each one's plugin and values.
TEST_F(KdeBackend, SlideshowAndImageDesktopsComeBackExactly) {
  FakePlasmaShell plasma(folder_.path());
  // Slideshow values of list, number and boolean type, plus a leftover Image in the image group.
  const std::string slideshow =
      "{\"plugin\":\"org.kde.slideshow\",\"config\":{"
      "\"Wallpaper/org.kde.slideshow/General/SlidePaths\":[\"/home/ann/Pictures\",\"/srv/a b\"],"
      "\"Wallpaper/org.kde.slideshow/General/SlideInterval\":600,"
      "\"Wallpaper/org.kde.slideshow/General/Blur\":true,"
      "\"Wallpaper/org.kde.image/General/Image\":\"file:///old/leftover.png\"}}";
  const std::string image =
      "{\"plugin\":\"org.kde.image\",\"config\":{"
      "\"Wallpaper/org.kde.image/General/Image\":\"file:///usr/share/wallpapers/Next/\","
      "\"Wallpaper/org.kde.image/General/FillMode\":1,"
      "\"Wallpaper/org.kde.image/General/Color\":\"#102030\"}}";
  // A desktop that never stored anything.
  const std::string fresh = "{\"plugin\":\"org.kde.image\",\"config\":{}}";
  const std::string before = "[" + slideshow + "," + image + "," + fresh + "]";
  plasma.setDesktops(before);
  KdeDesktopBackend backend(registry_);
  const std::string album = home_->folder().file("Pictaro.bmp");
  // Record keys are "desktop" plus the desktop's id (its position from 1 here) and the config key;
  // values carry their type, "n:" for numbers.
  const DesktopState record = backend.CaptureState(nullptr, album);
  EXPECT_EQ(record.text("desktop1/plugin"), "org.kde.slideshow");
  EXPECT_EQ(record.text("desktop1/Wallpaper/org.kde.slideshow/General/SlideInterval"), "n:600");
  backend.WriteDesktopSettings({album, 1, 0});
  backend.ApplyWallpaper();
  // Applied twice so the restore also follows a spelling change.
  backend.ApplyWallpaper();
  ASSERT_NE(plasma.desktops(), before);
  // Given an existing record, capture returns it unchanged.
  EXPECT_EQ(backend.CaptureState(&record, album), record);
  backend.RestoreState(record, album);
  // Where Image or FillMode did not exist, they now hold Plasma's defaults (the scripting cannot
  // delete a key); nothing else differs.
  const std::string slideshowAfter =
      slideshow.substr(0, slideshow.size() - 2) + ",\"Wallpaper/org.kde.image/General/FillMode\":2}}";
  const std::string freshAfter =
      "{\"plugin\":\"org.kde.image\",\"config\":{"
      "\"Wallpaper/org.kde.image/General/Image\":\"\","
      "\"Wallpaper/org.kde.image/General/FillMode\":2}}";
  EXPECT_EQ(plasma.desktops(), "[" + slideshowAfter + "," + image + "," + freshAfter + "]");
}

TEST_F(KdeBackend, ColourIsTheImageWallpapersColor) {
  FakePlasmaShell plasma(folder_.path());
  plasma.setDesktops("[" + Desktop("org.kde.color", "", "") + "]");
  KdeDesktopBackend backend(registry_);
  // No desktop on the image wallpaper: the registry's colour.
  EXPECT_EQ(backend.DesktopColour(), 0xA56E3Au);
  registry_.writeString("Control Panel\\Colors", "Background", "1 2 3");
  // "1 2 3" from the registry gives 0x030201.
  EXPECT_EQ(backend.DesktopColour(), 0x030201u);
  // On the image wallpaper without a stored Color: Plasma's black.
  plasma.setDesktops("[" + Desktop("org.kde.image", "file:///a.png", "1") + "]");
  EXPECT_EQ(backend.DesktopColour(), 0x000000u);
  // #rrggbb, #aarrggbb and "r,g,b" with an optional alpha last all give 0x302010.
  for (const char* stored : {"#102030", "#ff102030", "16,32,48", "16,32,48,255"}) {
    plasma.setDesktops("[{\"plugin\":\"org.kde.image\",\"config\":{\"" + std::string(kGroup) +
                       "Color\":\"" + stored + "\"}}]");
    EXPECT_EQ(backend.DesktopColour(), 0x302010u) << stored;
  }
}

TEST(KdeScreens, AlbumMonitorGivesItsGeometryAndItsPlaceWithThePrimaryFirst) {
  struct Case {
    std::vector<MonitorArea> monitors;
    const char* album;
    int number;
  };
  const MonitorArea a{"A", 0, 0, 1280, 800, false};
  const MonitorArea b{"B", 1280, 0, 720, 600, false};
  const MonitorArea c{"C", 2000, 0, 640, 480, false};
  auto primary = [](MonitorArea m) {
    m.primary = true;
    return m;
  };
  const Case cases[] = {
      {{a, primary(b)}, "B", 0}, {{a, primary(b)}, "A", 1}, {{primary(a), b}, "B", 1},
      {{primary(a), b}, "A", 0}, {{a, primary(b), c}, "C", 2}, {{a, b, c}, "B", 1},
  };
  for (const Case& test : cases) {
    // A 2640x800 desktop at scale 1 holding the case's monitors.
    const ScreenLayout layout = ScreenLayoutOf(2640, 800, test.monitors, 1);
    const KdeAlbumScreen screen = KdeAlbumScreenOf(layout, AlbumMonitor(layout, test.album));
    // The primary is Plasma's screen 0 and the rest follow in list order: with B primary, C is 2;
    // with no primary, B is 1.
    EXPECT_EQ(screen.number, test.number) << test.album << " of " << DescribeScreenLayout(layout);
  }
  // At scale 2 the device geometry stays in pixels (x 1280, width 720) while the logical one is
  // halved (x 640, width 360, height 300).
  const ScreenLayout scaled = ScreenLayoutOf(2000, 800, {a, primary(b)}, 2);
  const KdeAlbumScreen screen = KdeAlbumScreenOf(scaled, scaled.monitors[1]);
  EXPECT_EQ(screen.device->x, 1280);
  EXPECT_EQ(screen.device->width, 720);
  EXPECT_EQ(screen.logical->x, 640);
  EXPECT_EQ(screen.logical->width, 360);
  EXPECT_EQ(screen.logical->height, 300);
}

// Two monitors, A 1280x800 at the left and B 720x600 at its right, the primary one either;
// Plasma's desktop of each screen shows its own picture. Only the album monitor's desktop is
// read, recorded, written and put back.
TEST_F(KdeBackend, OnlyTheAlbumScreensDesktopIsReadRecordedWrittenAndPutBack) {
  struct Case {
    const char* what;
    bool primaryLeft;
    double scale;
    const char* album;          // the AlbumMonitor setting
    const char* plasmaScreens;  // Plasma's screens' geometry, in its numbering; "" untold
    int shownOn;                // the Plasma screen that gets the album
  };
  // Plasma lists B first here, and A first in kAB.
  constexpr char kBA[] =
      R"([{"x":1280,"y":0,"width":720,"height":600},{"x":0,"y":0,"width":1280,"height":800}])";
  constexpr char kAB[] =
      R"([{"x":0,"y":0,"width":1280,"height":800},{"x":1280,"y":0,"width":720,"height":600}])";
  // At scale 2 Plasma's rectangles are in scaled pixels and match the logical geometry.
  constexpr char kABHalf[] =
      R"([{"x":0,"y":0,"width":640,"height":400},{"x":640,"y":0,"width":360,"height":300}])";
  // Where Plasma tells geometry, the matching rectangle sets the number, so B as primary is screen
  // 1 under kAB; without geometry the primary is screen 0.
  const Case cases[] = {
      {"primary right, album on it", false, 1, "", kBA, 0},
      {"primary right, album on the other", false, 1, "A", kBA, 1},
      {"primary left, album on it", true, 1, "", kAB, 0},
      {"primary left, album on the other", true, 1, "B", kAB, 1},
      {"Plasma numbers its screens its own way", false, 1, "", kAB, 1},
      {"Plasma tells no geometry: the primary is screen 0", false, 1, "", "", 0},
      {"Plasma tells no geometry: the other is screen 1", false, 1, "A", "", 1},
      {"scaled to 200 %: Plasma's geometry in its scaled pixels", false, 2, "", kABHalf, 1},
  };
  FakePlasmaShell plasma(folder_.path());
  const std::string album = home_->folder().file("Pictaro.bmp");
  auto desktop = [](int screen, const std::string& image, int fillMode) {
    return "{\"screen\":" + std::to_string(screen) + ",\"plugin\":\"org.kde.image\",\"config\":{\"" +
           kGroup + "Image\":\"" + image + "\",\"" + kGroup + "FillMode\":" +
           std::to_string(fillMode) + "}}";
  };
  // Listed in another order than Plasma numbers the screens: desktop 1 is on screen 1.
  const std::string before =
      "[" + desktop(1, "file:///one.png", 2) + "," + desktop(0, "file:///zero.png", 1) + "]";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A at the left and B at its right, the primary set by the case, within a 2000x800 desktop.
    const ScreenLayout layout =
        ScreenLayoutOf(2000, 800,
                       {{"A", 0, 0, 1280, 800, c.primaryLeft}, {"B", 1280, 0, 720, 600, !c.primaryLeft}},
                       c.scale);
    plasma.setScreens(c.plasmaScreens);
    plasma.setDesktops(before);
    KdeDesktopBackend backend(registry_);
    // The album screen must be set before reading or writing, since it picks the one desktop
    // touched.
    backend.SetAlbumScreen(layout, AlbumMonitor(layout, c.album));
    EXPECT_EQ(backend.ReadDesktopSettings().path, c.shownOn == 1 ? "/one.png" : "/zero.png");
    const DesktopState record = backend.CaptureState(nullptr, album);
    // The desktop listed first has id 1 and is on screen 1, the second has id 2 on screen 0.
    const std::string shownId = c.shownOn == 1 ? "1" : "2";
    const std::string otherId = c.shownOn == 1 ? "2" : "1";
    EXPECT_EQ(record.text("desktop" + shownId + "/plugin"), "org.kde.image");
    // The other screen's desktop is left out of the record.
    EXPECT_EQ(record.text("desktop" + otherId + "/plugin"), std::nullopt);
    backend.WriteDesktopSettings(backend.AlbumWallpaper(album));
    backend.ApplyWallpaper();
    const std::string albumImage = "file://" + album;
    // Only the album screen's desktop gets the album with FillMode 3; the other keeps its own
    // picture and mode.
    EXPECT_EQ(plasma.desktops(),
              "[" + (c.shownOn == 1 ? desktop(1, albumImage, 3) : desktop(1, "file:///one.png", 2)) +
                  "," +
                  (c.shownOn == 0 ? desktop(0, albumImage, 3) : desktop(0, "file:///zero.png", 1)) +
                  "]");
    EXPECT_EQ(backend.ReadDesktopSettings().path, album);
    backend.RestoreState(record, album);
    // Restoring gives back the state file exactly as before.
    EXPECT_EQ(plasma.desktops(), before);
  }
  // A screen without a desktop: nothing is written, and the install says so.
  plasma.setScreens("");
  plasma.setDesktops("[" + desktop(0, "file:///zero.png", 1) + "]");
  KdeDesktopBackend backend(registry_);
  const ScreenLayout layout =
      ScreenLayoutOf(2000, 800, {{"A", 0, 0, 1280, 800, false}, {"B", 1280, 0, 720, 600, true}}, 1);
  backend.SetAlbumScreen(layout, layout.monitors[0]);
  // The write throws and the only desktop keeps its values.
  EXPECT_THROW(backend.WriteDesktopSettings(backend.AlbumWallpaper(album)), Error);
  EXPECT_EQ(plasma.desktops(), "[" + desktop(0, "file:///zero.png", 1) + "]");
}

// The album moves to the other monitor while a record exists: the record keeps what the first
// screen's desktop showed before the album, and a later capture adds the second screen's own.
TEST_F(KdeBackend, AlbumMovingToAnotherScreenKeepsTheFirstScreensRecord) {
  FakePlasmaShell plasma(folder_.path());
  const std::string album = home_->folder().file("Pictaro.bmp");
  const std::string before =
      "[{\"screen\":0,\"plugin\":\"org.kde.slideshow\",\"config\":{}},"
      "{\"screen\":1,\"plugin\":\"org.kde.image\",\"config\":{\"" + std::string(kGroup) +
      "Image\":\"file:///one.png\",\"" + kGroup + "FillMode\":1}}]";
  plasma.setScreens("");
  plasma.setDesktops(before);
  const ScreenLayout layout =
      ScreenLayoutOf(2000, 800, {{"A", 0, 0, 1280, 800, true}, {"B", 1280, 0, 720, 600, false}}, 1);
  KdeDesktopBackend backend(registry_);
  backend.SetAlbumScreen(layout, layout.monitors[0]);
  // The first record covers only screen 0's slideshow desktop.
  const DesktopState first = backend.CaptureState(nullptr, album);
  backend.WriteDesktopSettings(backend.AlbumWallpaper(album));
  backend.SetAlbumScreen(layout, layout.monitors[1]);
  // After the move, capture keeps desktop 1's slideshow record rather than the album since written
  // over it, and adds desktop 2's own values.
  const DesktopState both = backend.CaptureState(&first, album);
  EXPECT_EQ(both.text("desktop1/plugin"), "org.kde.slideshow");
  EXPECT_EQ(both.text("desktop2/Wallpaper/org.kde.image/General/Image"), "s:file:///one.png");
  backend.WriteDesktopSettings(backend.AlbumWallpaper(album));
  // Restoring puts back both desktops from the one record.
  backend.RestoreState(both, album);
  // The slideshow desktop never had an Image or FillMode: Plasma's defaults remain.
  EXPECT_EQ(plasma.desktops(),
            "[{\"screen\":0,\"plugin\":\"org.kde.slideshow\",\"config\":{\"" + std::string(kGroup) +
                "Image\":\"\",\"" + kGroup + "FillMode\":2}}," + before.substr(before.find("{\"screen\":1")));
}

}  // namespace
}  // namespace pictaro
