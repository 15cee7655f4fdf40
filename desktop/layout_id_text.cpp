/*
 * Parses a layout id text into an int with std::from_chars, accepting one leading sign.
 */
#include "desktop/layout_id_text.h"

#include <charconv>

#include "model/core/error.h"

namespace pictaro {

int LayoutIdFromText(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  // from_chars accepts '-' but not '+', so a leading '+' is skipped by hand. signAgain then
  // rejects "+-5", which from_chars would otherwise read as -5.
  const bool signAgain = first != last && first != text.data() && *first == '-';
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // end != last rejects trailing text such as "12a". A value out of int range, such as
  // "3000000000", sets errc::result_out_of_range.
  if (first == last || signAgain || error != std::errc() || end != last) {
    throw Error("'" + text + "' is not a valid integer value");
  }
  return value;
}

}  // namespace pictaro
