#include "desktop/album/recorded_original.h"

#include <exception>
#include <memory>

#include "model/core/debug_trace.h"
#include "model/settings/reg_config.h"
#include "platform/desktop_backend.h"
#include "platform/registry_file.h"

namespace pictaro {

void RestoreRecordedOriginal() {
  const std::unique_ptr<TRegConfig> config = OpenUserRegConfig();
  const std::unique_ptr<DesktopBackend> desktop =
      CreateDesktopBackend(DesktopEnvironment::FromProcess(), config->store());
  bool showsAlbum = true;
  try {
    showsAlbum = desktop->ReadDesktopSettings().path == config->GetAlbumsPath() + "Pictaro.bmp";
  } catch (const std::exception& error) {
    DebugTrace("reading the desktop before the restore", error);  // restore all the same
  }
  if (!showsAlbum) return;
  desktop->WriteDesktopSettings(
      DesktopWallpaper{config->GetOriginalWp(), config->GetOriginalT(), config->GetOriginalTT()});
  desktop->ApplyWallpaper();
}

}  // namespace pictaro
