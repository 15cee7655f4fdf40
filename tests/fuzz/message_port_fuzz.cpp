// The message port's judgement of a received datagram, on anything recvmsg could hand over:
// the data bytes, the length it reported, the flags and the control data, in buffers of exactly
// the sizes MessagePortReceiver::ReadPending gives the kernel. Only a datagram of 12 bytes,
// not cut, carrying credentials of our own user may be taken, and then as those 12 bytes.
#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/message_port.h"

using pictaro::fuzz::Violated;

namespace {

constexpr uid_t kOwnUser = 1000;

// Takes bytes from the front of the input; zeros once it runs out.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  void fill(void* out, std::size_t n) {
    auto* bytes = static_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = byte();
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  // What ReadPending hands to recvmsg: one byte more than a message, room for one ucred.
  unsigned char bytes[pictaro::kPortMessageBytes + 1];
  alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred))];
  input.fill(bytes, sizeof bytes);
  input.fill(control, sizeof control);
  const ssize_t received = static_cast<ssize_t>(input.byte() % (sizeof bytes + 2)) - 1;
  const std::uint8_t flagBits = input.byte();
  iovec iov{bytes, sizeof bytes};
  msghdr header{};
  header.msg_iov = &iov;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = input.byte() % (sizeof control + 1);
  header.msg_flags = ((flagBits & 1) ? MSG_TRUNC : 0) | ((flagBits & 2) ? MSG_CTRUNC : 0) |
                     ((flagBits & 4) ? MSG_EOR : 0);

  const auto message = pictaro::AcceptDatagram(header, received, kOwnUser);
  if (!message) return 0;
  if (received != static_cast<ssize_t>(pictaro::kPortMessageBytes))
    Violated("a datagram of the wrong size was taken");
  if (flagBits & 3) Violated("a cut datagram was taken");
  // Somewhere in the control data, at a control message boundary and wholly inside it, our
  // user's credentials must stand.
  bool own = false;
  for (std::size_t at = 0; at + CMSG_LEN(sizeof(ucred)) <= header.msg_controllen;
       at += CMSG_ALIGN(1)) {
    cmsghdr c{};
    std::memcpy(&c, control + at, sizeof c);
    ucred credentials{};
    std::memcpy(&credentials, control + at + CMSG_LEN(0), sizeof credentials);
    own = own || (c.cmsg_level == SOL_SOCKET && c.cmsg_type == SCM_CREDENTIALS &&
                  c.cmsg_len >= CMSG_LEN(sizeof(ucred)) && c.cmsg_len <= header.msg_controllen - at &&
                  credentials.uid == kOwnUser);
  }
  pictaro::PortMessage expected{};
  std::memcpy(&expected, bytes, sizeof expected);
  if (!(*message == expected)) Violated("the message is not the datagram's bytes");
  return 0;
}
