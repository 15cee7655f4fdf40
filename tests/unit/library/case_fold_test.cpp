#include "desktop/library/case_fold.h"

#include <gtest/gtest.h>

namespace pictaro {
namespace {

TEST(FoldCase, FoldsAsciiAndUtf8AndKeepsOtherBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"/Photos/A.JPG", "/photos/a.jpg"},
      {"/x/\xC3\x89T\xC3\x89.jpg", "/x/\xC3\xA9t\xC3\xA9.jpg"},       // ÉTÉ -> été
      {"\xD0\x96\xD0\x97", "\xD0\xB6\xD0\xB7"},                       // ЖЗ -> жз
      {"Stra\xC3\x9F" "e", "stra\xC3\x9F" "e"},                        // ß has no simple lower form
      {"\xC9T\xC9", "\xC9t\xC9"},                                      // Latin-1 bytes stay
      {"\xC3", "\xC3"},                                                // truncated sequence
      {"\xC0\x81", "\xC0\x81"},                                        // overlong form
  };
  for (const auto& [text, folded] : cases) EXPECT_EQ(FoldCase(text), folded) << text;
}

}  // namespace
}  // namespace pictaro
