#pragma once
// Putting the user's desktop back as it was found before the album covered it.
#include <string>

namespace pictaro {

class DesktopBackend;
class TRegConfig;

// Applies the record in `originalStateFile` when it holds one of this backend, then removes
// it; without a usable record installs the stored original wallpaper when the desktop shows
// `wallpaperFile` (or cannot be read). An empty `originalStateFile` keeps no record.
void RestoreOriginalDesktop(DesktopBackend& desktop, const TRegConfig& config,
                            const std::string& wallpaperFile, const std::string& originalStateFile);

// The same with objects of its own: the user's settings file, a desktop backend chosen for this
// session, the user's record file. Shares nothing with the main thread, so the shut-down guard
// may run it while that thread is busy. Throws Error when the settings or the desktop cannot be
// reached.
void RestoreRecordedOriginal();

}  // namespace pictaro
