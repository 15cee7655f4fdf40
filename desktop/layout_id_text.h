#pragma once
// Layout ids come from the section names of "Albums.ini" as text; the menu and the layouts
// manager need them as integers.
#include <string>

namespace pictaro {

// `text` as a decimal integer with an optional sign, nothing else around it, within 32 bits.
// Throws Error "'<text>' is not a valid integer value" otherwise.
int LayoutIdFromText(const std::string& text);

}  // namespace pictaro
