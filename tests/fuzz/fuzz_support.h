#pragma once
// What the fuzz targets share: a private folder for the files they write, removed when the
// fuzzing process ends, and a plain write of the input bytes into it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pictaro::fuzz {

// The process's scratch folder, made on first use; ends with "/".
const std::string& Scratch();

// Replaces the file with exactly these bytes (not atomically: only this process reads it).
void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size);

// Stops the process with a message: the fuzzer reports it as a crash with the input that did it.
[[noreturn]] void Violated(const std::string& what);

}  // namespace pictaro::fuzz
