/*
 * Writes optional traces to stderr. DebugTracing reads PICTARO_DEBUG on every call, DebugNote
 * prefixes the program's short name, and the DebugTrace functions put a context before the error's
 * text.
 */
#include "model/core/debug_trace.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pictaro {

bool DebugTracing() {
  const char* value = std::getenv("PICTARO_DEBUG");
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

std::string CurrentErrorText() {
  try {
    // Must run inside a catch block: with no exception being handled, the bare throw calls
    // std::terminate.
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown error";
  }
}

void DebugNote(const std::string& text) {
  if (!DebugTracing()) return;
  // One write per line, so lines of several threads do not interleave.
  const std::string line = std::string(program_invocation_short_name) + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void DebugTrace(const std::string& context, const std::exception& error) {
  DebugNote(context + ": " + error.what());
}

void DebugTraceUnknown(const std::string& context) {
  DebugNote(context + ": " + CurrentErrorText());
}

}  // namespace pictaro
