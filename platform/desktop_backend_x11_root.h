#pragma once
// Painting the root window of an X display the way root-setting programs agree on, so that
// compositors, pseudo-transparent terminals and the next setter all find the picture.
#include <functional>
#include <optional>
#include <string>

#include "model/core/bitmap.h"

namespace pictaro {

// Opens `displayName`, asks `paint` for a picture of the screen's size, puts it into a pixmap
// that outlives the connection (RetainPermanent), makes it the root window's background, clears
// the root window, and names it in _XROOTPMAP_ID and ESETROOT_PMAP_ID. The pixmap of the previous
// setter is freed with XKillClient when both properties name it; all of this under a server grab
// that ends only as the connection closes, so that two setters at once cannot mix their
// properties or kill each other's live connection. Throws Error when the display
// cannot be opened, its visual is not TrueColor, or the server refuses the picture; exceptions of
// `paint` pass through. The pixmap is also named in _PICTARO_ROOTPMAP_ID, which tells Corvana's
// own root picture from another program's.
void SetRootPicture(const std::string& displayName,
                    const std::function<Bitmap(int width, int height)>& paint);

// A root picture that another program set (feh, nitrogen, xwallpaper, hsetroot, ...): the pixels
// of the pixmap that _XROOTPMAP_ID (else ESETROOT_PMAP_ID) names, when that is not Corvana's,
// with the pixmap's id. Nothing when the root has no such picture, the id is stale, or the
// display cannot be opened.
struct ForeignRootPicture {
  unsigned long pixmap = 0;
  Bitmap pixels;
};
std::optional<ForeignRootPicture> ReadForeignRootPicture(const std::string& displayName);

}  // namespace pictaro
