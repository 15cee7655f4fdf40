#pragma once
// The one exception type of Pictaro. The code that detects a problem writes the whole message;
// callers pass the exception on unchanged and the UI decides how to show it.
#include <stdexcept>
#include <string>

namespace pictaro {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A file that could not be read or written; the message names the path and the reason.
class FileError : public Error {
 public:
  using Error::Error;
};

}  // namespace pictaro
