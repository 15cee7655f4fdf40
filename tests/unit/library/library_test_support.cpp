/*
 * Small file helpers for the library tests, a death-test wrapper that runs a write under a 4-byte
 * file size limit, and a picker that replays scripted indices. All files are opened in binary
 * mode, so CR LF line ends pass through unchanged.
 */
#include "library_test_support.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "model/core/error.h"

namespace pictaro::testing {

void Touch(const std::string& path) {
  // An ofstream opened without append mode truncates, so Touch also empties a file that already
  // exists.
  std::ofstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot create " + path);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

std::vector<std::string> Sorted(std::vector<std::string> values) {
  std::sort(values.begin(), values.end());
  return values;
}

void WriteUnderFileSizeLimit(const std::function<void()>& write) {
  std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit then fails with EFBIG
  rlimit normal{};
  ::getrlimit(RLIMIT_FSIZE, &normal);
  // Copying keeps the hard limit as it was; only the soft limit drops to 4 bytes.
  rlimit tiny = normal;
  tiny.rlim_cur = 4;
  ::setrlimit(RLIMIT_FSIZE, &tiny);
  try {
    write();
  } catch (const FileError& e) {
    ::setrlimit(RLIMIT_FSIZE, &normal);  // the death test's own stderr capture is a file too
    std::cerr << e.what();
    std::_Exit(0);
  }
  // Reached when write returns without throwing FileError; _Exit skips destructors and atexit
  // handlers in the child.
  std::_Exit(1);
}

std::size_t ScriptedPicker::Pick(std::size_t count) {
  if (indices_.empty()) {
    ADD_FAILURE() << "more draws than scripted";
    return 0;
  }
  const std::size_t index = indices_.front();
  indices_.pop_front();
  EXPECT_LT(index, count) << "scripted index outside the pool";
  // An out-of-range scripted index is recorded as a failure and replaced by 0, so the code under
  // test still gets a usable index.
  return index < count ? index : 0;
}

}  // namespace pictaro::testing
