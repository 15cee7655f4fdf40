/*
 * Builds and checks inputs for the picture tests. Shell helpers run command-line tools and capture
 * their output, byte helpers read and write whole files, and a bitwise CRC-32 lets tests
 * hand-build PNG chunks. RedBlueMetafile writes its records first, because the metafile header
 * that comes before them stores a total size that depends on them. NearestReference and
 * ColoursNear give tests their own resample and a tolerant colour compare. ChildPeakMegabytes runs
 * a callback in a forked child, so its memory peak and exit status are measured apart from the
 * test process.
 */
#include "picture_fixtures.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "model/picture_io/nearest_index.h"

namespace pictaro::test {

void RunTool(const std::string& command) {
  // Output goes to /dev/null so tool chatter stays out of test logs; any nonzero result from
  // std::system, including a shell that cannot start, throws.
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("command failed: " + command);
  }
}

std::string Output(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
  std::string text;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
  // pclose returns the command's wait status, so a nonzero exit throws even after its output was
  // read in full.
  if (::pclose(pipe) != 0) throw std::runtime_error("command failed: " + command);
  return text;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // Streaming rdbuf reads the whole file in binary, with no newline conversion.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a file that failed to open and a write that failed both throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    // The mask is all ones when the low bit is 1 and zero otherwise, so the polynomial is XORed in
    // only for set bits, with no branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  // Starting from all ones and inverting at the end is how the CRC-32 of PNG chunks is defined.
  return ~crc;
}

namespace {

// Little-endian, low byte first, as metafile fields are stored.
void Put16(std::string& bytes, int value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& bytes, std::uint32_t value) {
  Put16(bytes, static_cast<int>(value & 0xFFFF));
  Put16(bytes, static_cast<int>(value >> 16));
}

// One metafile record: size in 16-bit words, function number, parameters.
void Record(std::string& records, int function, const std::vector<int>& words) {
  // The size counts the two words of the 32-bit size and the function word, hence 3 plus the
  // parameters.
  Put32(records, static_cast<std::uint32_t>(3 + words.size()));
  Put16(records, function);
  for (const int word : words) Put16(records, word);
}

}  // namespace

std::string RedBlueMetafile() {
  std::string records;
  Record(records, 0x020B, {0, 0});     // SETWINDOWORG y, x
  Record(records, 0x020C, {48, 64});   // SETWINDOWEXT height, width
  Record(records, 0x02FA, {5, 0, 0, 0, 0});  // CREATEPENINDIRECT PS_NULL -> object 0
  Record(records, 0x012D, {0});        // SELECTOBJECT 0
  Record(records, 0x02FC, {0, 0x00FF, 0x0000, 0});  // CREATEBRUSHINDIRECT solid red -> 1
  Record(records, 0x012D, {1});
  Record(records, 0x041B, {48, 32, 0, 0});  // RECTANGLE bottom, right, top, left
  Record(records, 0x01F0, {1});              // DELETEOBJECT 1
  Record(records, 0x02FC, {0, 0x0000, 0x00FF, 0});  // solid blue -> 1
  Record(records, 0x012D, {1});
  Record(records, 0x041B, {48, 64, 0, 32});
  Record(records, 0x0000, {});  // end of file

  std::string placeable;
  Put32(placeable, 0x9AC6CDD7u);
  Put16(placeable, 0);  // handle
  for (const int v : {0, 0, 64, 48}) Put16(placeable, v);  // bounding box
  Put16(placeable, 72);  // units per inch: one unit is one pixel at 72 dpi
  Put32(placeable, 0);
  // XOR of the ten 16-bit words written so far, taken little-endian.
  int checksum = 0;
  for (std::size_t i = 0; i < placeable.size(); i += 2) {
    checksum ^= static_cast<std::uint8_t>(placeable[i]) |
                (static_cast<std::uint8_t>(placeable[i + 1]) << 8);
  }
  Put16(placeable, checksum);

  std::string header;
  Put16(header, 1);       // memory metafile
  Put16(header, 9);       // header size in words
  Put16(header, 0x0300);  // version
  // 18 is the byte length of this header (nine words), so the total in words covers the header and
  // every record.
  Put32(header, static_cast<std::uint32_t>((18 + records.size()) / 2));
  Put16(header, 2);       // objects
  // The largest record is CREATEPENINDIRECT: 3 words plus 5 parameters.
  Put32(header, 8);       // largest record in words
  Put16(header, 0);
  return placeable + header + records;
}

Bitmap NearestReference(const Bitmap& source, int width, int height) {
  // A zero dimension keeps the source size in that direction.
  if (width == 0) width = source.width();
  if (height == 0) height = source.height();
  Bitmap result(width, height);
  for (int j = 0; j < height; ++j) {
    // The source row depends only on j, so it is computed once per output row.
    const int sy = NearestSourceIndex(j, source.height(), height);
    for (int i = 0; i < width; ++i) {
      const int sx = NearestSourceIndex(i, source.width(), width);
      result.setPixel(i, j, source.pixel(sx, sy));
    }
  }
  return result;
}

bool ColoursNear(std::uint32_t a, std::uint32_t b, int tolerance) {
  // Only the three low bytes are compared; the top byte is ignored.
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

long ChildPeakMegabytes(int (*work)(const std::string&), const std::string& argument, int* status) {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  // _exit skips atexit handlers and stdio flushing, so buffers the child inherited from the test
  // are not written a second time.
  if (child == 0) ::_exit(work(argument));
  rusage usage{};
  int waitStatus = 0;
  if (::wait4(child, &waitStatus, 0, &usage) != child) throw std::runtime_error("wait4 failed");
  *status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  // wait4 gives the child's own usage; on Linux ru_maxrss is in kilobytes.
  return usage.ru_maxrss / 1024;
}

}  // namespace pictaro::test
