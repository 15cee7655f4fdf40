#pragma once
// A trace on stderr for support and tests, written only when PICTARO_DEBUG is set: for code
// below the UI that traps an error on purpose (the error must not stop the operation) but must
// not lose it without a word.
#include <exception>
#include <string>

namespace pictaro {

// Whether PICTARO_DEBUG is set to something other than "" or "0".
bool DebugTracing();

// "<program>: <text>" on stderr when tracing.
void DebugNote(const std::string& text);

// Inside a catch block: what the error being handled says, or "unknown error" when it is no
// std::exception. For a trace, or for an error that adds context: "context: cause".
std::string CurrentErrorText();

// "<program>: <context>: <what the error says>" on stderr when tracing.
void DebugTrace(const std::string& context, const std::exception& error);

// The same inside a catch (...) block: what the error says when it is a std::exception, else
// "unknown error".
void DebugTraceUnknown(const std::string& context);

}  // namespace pictaro
