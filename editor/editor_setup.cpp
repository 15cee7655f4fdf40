#include "editor/editor_setup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>

#include "model/settings/reg_config.h"
#include "platform/app_paths.h"
#include "platform/registry_file.h"
#include "platform/x11_screen_layout.h"

namespace pictaro {

EditorSetup EditorSetup::ForCurrentProcess() {
  EditorSetup setup;
  setup.programFolder = ProgramFolder();
  setup.arguments = QCoreApplication::arguments().mid(1);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    setup.scale = DesktopScale(*screen);
    const double toLayout = screen->devicePixelRatio() / setup.scale;
    setup.screen = {static_cast<std::int32_t>(std::lround(screen->size().width() * toLayout)),
                    static_cast<std::int32_t>(std::lround(screen->size().height() * toLayout))};
  }
  setup.openConfig = [] { return OpenUserRegConfig(); };
  setup.postToCorvana = [](const PortMessage& message) {
    return PostPortMessage(kCorvanaPortName, message);
  };
  return setup;
}

double DesktopScale(const QScreen& screen) {
  const char* display = std::getenv("DISPLAY");
  if (QGuiApplication::platformName() == "xcb" && display != nullptr && *display != '\0') {
    if (const std::optional<ScreenLayout> layout = ReadX11ScreenLayout(display)) return layout->scale;
  }
  return screen.devicePixelRatio();
}

int LayoutIdFromArguments(const QStringList& arguments, int fallback) {
  if (arguments.isEmpty()) return fallback;
  bool ok = false;
  const int id = arguments.first().toInt(&ok, 10);
  return ok ? id : fallback;
}

}  // namespace pictaro
