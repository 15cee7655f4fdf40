// Floods Corvana's port with one message, as fast as the receiver takes them:
//   pictaro_flood_port COUNT MESSAGE WPARAM LPARAM
// One connected datagram socket; every send waits while the receiver's queue is full, so all
// COUNT datagrams arrive. Prints "sent COUNT in MS ms". Exit status 0 all sent, 1 nobody
// listens or a send failed, 2 bad arguments.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/core/error.h"
#include "platform/message_port.h"
#include "platform/runtime_dir.h"

namespace {

bool ParseInt(const char* text, long long low, long long high, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && value >= low && value <= high;
}

int ConnectToPort() {
  const std::string path = pictaro::RuntimeDir() + "/" + pictaro::kCorvanaPortName;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  long long count = 0;
  long long fields[3] = {};
  if (argc != 5 || !ParseInt(argv[1], 1, 100000000, count) ||
      !ParseInt(argv[2], INT32_MIN, INT32_MAX, fields[0]) ||
      !ParseInt(argv[3], INT32_MIN, INT32_MAX, fields[1]) ||
      !ParseInt(argv[4], INT32_MIN, INT32_MAX, fields[2])) {
    std::fprintf(stderr, "usage: %s COUNT MESSAGE WPARAM LPARAM\n", argv[0]);
    return 2;
  }
  unsigned char bytes[pictaro::kPortMessageBytes];
  for (int i = 0; i < 3; ++i) {
    const auto value = static_cast<std::int32_t>(fields[i]);
    std::memcpy(bytes + 4 * i, &value, 4);
  }
  int fd = -1;
  try {
    fd = ConnectToPort();
  } catch (const pictaro::Error& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  if (fd < 0) {
    std::fprintf(stderr, "nobody listens on the port\n");
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  long long sent = 0;
  while (sent < count) {
    if (send(fd, bytes, sizeof bytes, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof bytes)) {
      ++sent;
    } else if (errno != EINTR) {
      break;
    }
  }
  close(fd);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start).count();
  std::printf("sent %lld in %lld ms\n", sent, static_cast<long long>(ms));
  return sent == count ? 0 : 1;
}
