#pragma once
// The user's wallpaper put back from what the settings file recorded, by objects of its own.

namespace pictaro {

// Opens the user's settings and a desktop backend of its own and, when the desktop shows the
// album ("Pictaro.bmp" in the albums folder) or cannot be read, installs the recorded original
// wallpaper. Shares nothing with the main thread, so the shut-down guard may run it while that
// thread is busy. Throws Error when the settings or the desktop cannot be reached.
void RestoreRecordedOriginal();

}  // namespace pictaro
