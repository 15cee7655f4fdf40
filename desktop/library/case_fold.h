#pragma once
// Case folding for comparing paths without regard to letter case.
#include <string>
#include <string_view>

namespace pictaro {

// Lower-cases ASCII letters, and every well-formed UTF-8 character by the Unicode simple
// lower-case mapping. Bytes that are not well-formed UTF-8 are kept as they are. Two paths
// compare equal without regard to case when their folded forms are equal.
std::string FoldCase(std::string_view text);

}  // namespace pictaro
