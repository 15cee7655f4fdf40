#include "editor/editor_setup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>

#include "model/core/debug_trace.h"
#include "model/settings/reg_config.h"
#include "platform/app_paths.h"
#include "platform/registry_file.h"
#include "platform/screen_layout.h"
#include "platform/x11_screen_layout.h"

namespace pictaro {

namespace {

// The desktop as Corvana reads it on an X display: the RandR monitors and the scale of Xft.dpi.
std::optional<ScreenLayout> X11Desktop() {
  const char* display = std::getenv("DISPLAY");
  if (QGuiApplication::platformName() != "xcb" || display == nullptr || *display == '\0') {
    return std::nullopt;
  }
  return ReadX11ScreenLayout(display);
}

// The "AlbumMonitor" setting; settings that cannot be read want the primary monitor here, and
// the editor reports them when it opens them for the layout.
std::string WantedAlbumMonitor(const EditorSetup& setup) {
  try {
    return setup.openConfig()->GetAlbumMonitor();
  } catch (const std::exception& error) {
    DebugTrace("the album monitor setting", error);
    return {};
  }
}

}  // namespace

EditorSetup EditorSetup::ForCurrentProcess() {
  EditorSetup setup;
  setup.programFolder = ProgramFolder();
  setup.arguments = QCoreApplication::arguments().mid(1);
  setup.openConfig = [] { return OpenUserRegConfig(); };
  setup.postToCorvana = [](const PortMessage& message) {
    return PostPortMessage(kCorvanaPortName, message);
  };
  if (const std::optional<ScreenLayout> desktop = X11Desktop()) {
    // The layout is measured from the right edge of the monitor that shows the album.
    setup.scale = desktop->scale;
    const MonitorArea& album = AlbumMonitor(*desktop, WantedAlbumMonitor(setup));
    setup.screen = {static_cast<std::int32_t>(std::lround(album.width / setup.scale)),
                    static_cast<std::int32_t>(std::lround(album.height / setup.scale))};
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    setup.scale = screen->devicePixelRatio();
    setup.screen = {screen->size().width(), screen->size().height()};
  }
  return setup;
}

int LayoutIdFromArguments(const QStringList& arguments, int fallback) {
  if (arguments.isEmpty()) return fallback;
  bool ok = false;
  const int id = arguments.first().toInt(&ok, 10);
  return ok ? id : fallback;
}

}  // namespace pictaro
