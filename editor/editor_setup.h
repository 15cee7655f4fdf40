#pragma once
// What Tessaly takes from the process and the system at start: the program folder, the command
// line, the screen, the desktop colour, the settings and the way to reach Corvana. Tests build
// their own.
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/layers/layout_layers.h"
#include "platform/message_port.h"

namespace pictaro {

class TRegConfig;

struct EditorSetup {
  std::string programFolder;  // with trailing "/"
  QStringList arguments;      // without the program name
  // The monitor that shows the album (the "AlbumMonitor" setting, else the primary one) in
  // layout pixels: its device pixels divided by `scale`.
  ScreenSize screen;
  // Device pixels per layout pixel as the desktop composes the album (2 at 200 %): the editor
  // shows the layout at that size.
  double scale = 1.0;
  // The desktop's background colour; asked of the desktop at start when not given.
  std::optional<std::uint32_t> desktopColour;
  std::function<std::unique_ptr<TRegConfig>()> openConfig;
  // Posts one message to Corvana; false when Corvana does not listen.
  std::function<bool(const PortMessage&)> postToCorvana;

  // The running program's: ProgramFolder(), the application's arguments, the album monitor and
  // the desktop's scale as Corvana reads them (RandR and Xft.dpi / 96 on an X display, else the
  // primary screen and its device pixel ratio), the user's settings and Corvana's port.
  static EditorSetup ForCurrentProcess();
};

// The layout id of the command line: the first argument as a decimal integer, else `fallback`.
int LayoutIdFromArguments(const QStringList& arguments, int fallback);

}  // namespace pictaro
