#pragma once
// What the first start of Corvana installs: every missing settings value with its initial value
// (an existing value is never overwritten), and the albums folder with "Albums.ini" and two
// layouts when the folder holds no "Albums.ini" yet: the current one (id 1) and one of turned
// prints (id 2).
#include <string>

#include "model/settings/registry_store.h"

namespace pictaro {

struct InitialSettingsResult {
  bool wroteValues = false;    // at least one missing value was written
  bool createdAlbums = false;  // "Albums.ini" and the shipped layouts were created
};

// `defaultAlbumsFolder` becomes "AlbumsPath" when that value is missing (trailing "/" added when
// missing). The albums folder used is then the stored "AlbumsPath". The layouts' slots get
// frames from the frame collection in `programFolder` ("Frames/..."); a slot whose frame file is
// not there (or no program folder given) gets no frame. Throws Error when the store refuses a
// write or the albums folder or its files cannot be created.
InitialSettingsResult InstallInitialSettings(RegistryStore& store,
                                             const std::string& defaultAlbumsFolder,
                                             const std::string& programFolder = {});

// The shipped layouts' names, exposed for tests and the layouts manager.
inline constexpr char kFirstLayoutName[] = "Corner collage";
inline constexpr char kScatteredLayoutName[] = "Scattered prints";

}  // namespace pictaro
