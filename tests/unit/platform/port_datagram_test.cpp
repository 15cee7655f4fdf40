// AcceptDatagram: the message port's judgement of one received datagram, without sockets.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/message_port.h"

namespace pictaro {
namespace {

constexpr uid_t kOwnUser = 1000;

// The buffers MessagePortReceiver::ReadPending hands to recvmsg, filled in as the kernel would.
struct Received {
  unsigned char bytes[kPortMessageBytes + 1] = {};
  alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred))] = {};
  iovec iov{bytes, sizeof bytes};
  msghdr header{};

  Received(const PortMessage& message, uid_t sender) {
    std::memcpy(bytes, &message, sizeof message);
    header.msg_iov = &iov;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* credentials = CMSG_FIRSTHDR(&header);
    credentials->cmsg_len = CMSG_LEN(sizeof(ucred));
    credentials->cmsg_level = SOL_SOCKET;
    credentials->cmsg_type = SCM_CREDENTIALS;
    const ucred who{42, sender, sender};
    std::memcpy(CMSG_DATA(credentials), &who, sizeof who);
  }
};

constexpr PortMessage kSaved{WM_LAYOUTSAVED, 3, -1};

TEST(PortDatagram, OwnUsersMessageIsTaken) {
  Received r(kSaved, kOwnUser);
  EXPECT_EQ(AcceptDatagram(r.header, kPortMessageBytes, kOwnUser), kSaved);
}

TEST(PortDatagram, AnotherUsersMessageIsDropped) {
  Received r(kSaved, 65534);
  EXPECT_EQ(AcceptDatagram(r.header, kPortMessageBytes, kOwnUser), std::nullopt);
}

TEST(PortDatagram, WrongSizesAndCutDatagramsAreDropped) {
  Received r(kSaved, kOwnUser);
  for (const ssize_t size : {-1, 0, 11, 13}) {
    EXPECT_EQ(AcceptDatagram(r.header, size, kOwnUser), std::nullopt) << size;
  }
  r.header.msg_flags = MSG_TRUNC;
  EXPECT_EQ(AcceptDatagram(r.header, kPortMessageBytes, kOwnUser), std::nullopt);
  r.header.msg_flags = MSG_CTRUNC;
  EXPECT_EQ(AcceptDatagram(r.header, kPortMessageBytes, kOwnUser), std::nullopt);
}

TEST(PortDatagram, NoCredentialsNoMessage) {
  Received r(kSaved, kOwnUser);
  r.header.msg_controllen = 0;
  EXPECT_EQ(AcceptDatagram(r.header, kPortMessageBytes, kOwnUser), std::nullopt);
  r.header.msg_controllen = CMSG_LEN(sizeof(ucred)) - 1;  // credentials cut short
  EXPECT_EQ(AcceptDatagram(r.header, kPortMessageBytes, kOwnUser), std::nullopt);
}

// Found by the message_port fuzz target: a second control message whose length reaches past
// the end of the control buffer made the credentials be read from beyond it.
TEST(PortDatagram, ControlMessageLongerThanTheBufferIsNotRead) {
  Received r(kSaved, kOwnUser);
  const unsigned char control[] = {
      0x10, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,   // 16 bytes, SOL_SOCKET, type 0
      0x1c, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};  // credentials claiming 28 bytes
  static_assert(sizeof control == sizeof r.control);
  // On the heap with nothing after it, so that the sanitizer build sees a read past its end.
  std::vector<unsigned char> buffer(control, control + sizeof control);
  r.header.msg_control = buffer.data();
  EXPECT_EQ(AcceptDatagram(r.header, kPortMessageBytes, kOwnUser), std::nullopt);
  // A length near the top of its range, which pointer arithmetic would wrap around.
  const std::size_t huge = ~std::size_t{0} - 7;
  std::memcpy(buffer.data(), &huge, sizeof huge);
  EXPECT_EQ(AcceptDatagram(r.header, kPortMessageBytes, kOwnUser), std::nullopt);
}

}  // namespace
}  // namespace pictaro
