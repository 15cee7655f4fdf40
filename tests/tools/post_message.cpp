// Posts one message to Corvana's port, as the hook library and Tessaly do:
//   pictaro_post_message MESSAGE WPARAM LPARAM
// Exit status 0 posted, 1 nobody listens, 2 bad arguments.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/message_port.h"

namespace {

bool ParseInt32(const char* text, std::int32_t& value) {
  char* end = nullptr;
  const long long parsed = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = static_cast<std::int32_t>(parsed);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  pictaro::PortMessage message{};
  if (argc != 4 || !ParseInt32(argv[1], message.message) || !ParseInt32(argv[2], message.wParam) ||
      !ParseInt32(argv[3], message.lParam)) {
    std::fprintf(stderr, "usage: %s MESSAGE WPARAM LPARAM\n", argv[0]);
    return 2;
  }
  return pictaro::PostPortMessage(pictaro::kCorvanaPortName, message) ? 0 : 1;
}
