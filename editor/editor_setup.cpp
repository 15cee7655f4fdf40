#include "editor/editor_setup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "model/settings/reg_config.h"
#include "platform/app_paths.h"
#include "platform/registry_file.h"

namespace pictaro {

EditorSetup EditorSetup::ForCurrentProcess() {
  EditorSetup setup;
  setup.programFolder = ProgramFolder();
  setup.arguments = QCoreApplication::arguments().mid(1);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    setup.screen = {screen->size().width(), screen->size().height()};
  }
  setup.openConfig = [] { return OpenUserRegConfig(); };
  setup.postToCorvana = [](const PortMessage& message) {
    return PostPortMessage(kCorvanaPortName, message);
  };
  return setup;
}

int LayoutIdFromArguments(const QStringList& arguments, int fallback) {
  if (arguments.isEmpty()) return fallback;
  bool ok = false;
  const int id = arguments.first().toInt(&ok, 10);
  return ok ? id : fallback;
}

}  // namespace pictaro
