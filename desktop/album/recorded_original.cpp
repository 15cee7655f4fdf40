/*
 * Puts the desktop back in one of two ways. A saved DesktopState record of the same backend is
 * restored and then deleted. Otherwise, when the desktop still shows the album file, the original
 * wallpaper values kept in the config are written and applied. RestoreRecordedOriginal opens its
 * own config and backend and follows the same path.
 */
#include "desktop/album/recorded_original.h"

#include <exception>
#include <memory>
#include <optional>

#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "model/settings/reg_config.h"
#include "platform/desktop_backend.h"
#include "platform/desktop_state.h"
#include "platform/registry_file.h"

namespace pictaro {
namespace {

// Applies and removes the record; false when there is no record of this backend to apply.
bool RestoreRecord(DesktopBackend& desktop, const std::string& wallpaperFile,
                   const std::string& file) {
  if (file.empty()) return false;
  std::optional<DesktopState> recorded;
  try {
    // An unreadable record is traced and treated as absent, so the fallback to the stored original
    // runs instead of the error escaping.
    recorded = LoadDesktopState(file);
  } catch (const Error& error) {
    DebugTrace("Putting back the stored original wallpaper instead of the record", error);
    return false;
  }
  // A record taken under another desktop backend is neither applied nor removed.
  if (!recorded || recorded->backend != desktop.name()) return false;
  desktop.RestoreState(*recorded, wallpaperFile);
  // Removal follows RestoreState, so a restore that throws leaves the record in place for a later
  // attempt.
  RemoveDesktopState(file);
  return true;
}

}  // namespace

void RestoreOriginalDesktop(DesktopBackend& desktop, const TRegConfig& config,
                            const std::string& wallpaperFile, const std::string& originalStateFile) {
  if (RestoreRecord(desktop, wallpaperFile, originalStateFile)) return;
  // Starts true so that desktop settings which cannot be read still lead to writing the stored
  // original.
  bool showsAlbum = true;
  try {
    showsAlbum = desktop.ReadDesktopSettings().path == wallpaperFile;
  } catch (const std::exception& error) {
    DebugTrace("Unreadable desktop values are replaced by the stored original", error);
  }
  // A desktop that shows anything other than the album file is left as it is.
  if (!showsAlbum) return;
  desktop.WriteDesktopSettings(
      DesktopWallpaper{config.GetOriginalWp(), config.GetOriginalT(), config.GetOriginalTT()});
  desktop.ApplyWallpaper();
}

void RestoreRecordedOriginal() {
  const std::unique_ptr<TRegConfig> config = OpenUserRegConfig();
  const std::unique_ptr<DesktopBackend> desktop =
      CreateDesktopBackend(DesktopEnvironment::FromProcess(), config->store());
  // The fallback writes the original only when the desktop reports exactly this path.
  RestoreOriginalDesktop(*desktop, *config, config->GetAlbumsPath() + "Pictaro.bmp",
                         OriginalDesktopStatePath());
}

}  // namespace pictaro
