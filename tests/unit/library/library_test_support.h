#pragma once
// Temp folders, files and a scripted random source for the library tests.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "desktop/library/index_picker.h"
#include "tests/support/temp_folder.h"

namespace pictaro::testing {

void Touch(const std::string& path);
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
std::vector<std::string> Sorted(std::vector<std::string> values);

// For death tests: runs `write` with a file size limit of 4 bytes (which holds for root too),
// prints the FileError message it throws and exits 0; exits 1 when nothing is thrown.
[[noreturn]] void WriteUnderFileSizeLimit(const std::function<void()>& write);

// Hands out the indices it was given, in order; a draw beyond them fails the test.
class ScriptedPicker final : public IndexPicker {
 public:
  explicit ScriptedPicker(std::deque<std::size_t> indices) : indices_(std::move(indices)) {}
  std::size_t Pick(std::size_t count) override;

 private:
  std::deque<std::size_t> indices_;
};

}  // namespace pictaro::testing
