// Floods of datagrams the port must never take: 100 000 from another user, 100 000 of the wrong
// size. None is accepted, the reader keeps up with them in slices, and a message of our own sent
// after the flood still arrives.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/message_port.h"
#include "scratch_folder.h"

namespace pictaro {
namespace {

constexpr int kFlood = 100000;

// Forks a sender that sends kFlood datagrams (as `uid` when it is not -1); the message number is
// WM_LAYOUTSAVED, as a stranger would choose to make Corvana recompose.
pid_t StartFlood(const std::string& port, int uid, bool wrongSizes) {
  const pid_t child = fork();
  if (child != 0) return child;
  if (uid >= 0 && (setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0)) _exit(2);
  const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, port.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
  unsigned char bytes[kPortMessageBytes + 1] = {};
  const std::int32_t saved = WM_LAYOUTSAVED;
  std::memcpy(bytes, &saved, sizeof saved);
  for (int i = 0; i < kFlood; ++i) {
    const std::size_t size = !wrongSizes ? kPortMessageBytes : (i % 2 ? 3 : kPortMessageBytes + 1);
    if (send(fd, bytes, size, 0) != static_cast<ssize_t>(size)) _exit(4);
  }
  _exit(0);
}

// Reads in slices of 64 whenever the port is readable until the sender is done and nothing is
// left; returns how many messages were accepted.
std::size_t DrainWhileSending(MessagePortReceiver& receiver, pid_t sender, int* status) {
  std::size_t accepted = 0;
  bool done = false;
  for (;;) {
    pollfd readable{receiver.fd(), POLLIN, 0};
    poll(&readable, 1, 10);
    accepted += receiver.ReadPending(64).size();
    if (readable.revents == 0) {
      if (done) return accepted;
      done = waitpid(sender, status, WNOHANG) == sender;
    }
  }
}

TEST(PortStrangers, AFloodFromAnotherUserIsAllDropped) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to send as another user";
  testing::ScratchFolder folder;
  MessagePortReceiver receiver(folder.path(), kCorvanaPortName, true);
  // Open the way to the socket for this test only, so that the credential check is what stops it.
  ASSERT_EQ(chmod(folder.path().c_str(), 0711), 0);
  ASSERT_EQ(chmod(receiver.path().c_str(), 0666), 0);
  int status = -1;
  EXPECT_EQ(DrainWhileSending(receiver, StartFlood(receiver.path(), 65534, false), &status), 0u);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the stranger could not send all of its flood";
  ASSERT_TRUE(PostPortMessageTo(folder.path(), kCorvanaPortName, {WM_LAYOUTSAVED, 5, 0}));
  EXPECT_EQ(receiver.ReadPending(64), (std::vector<PortMessage>{{WM_LAYOUTSAVED, 5, 0}}));
}

TEST(PortStrangers, AFloodOfWrongSizesIsAllDropped) {
  testing::ScratchFolder folder;
  MessagePortReceiver receiver(folder.path(), kCorvanaPortName, true);
  int status = -1;
  EXPECT_EQ(DrainWhileSending(receiver, StartFlood(receiver.path(), -1, true), &status), 0u);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(PostPortMessageTo(folder.path(), kCorvanaPortName, {WM_DESKTOPCLICK, 1, 2}));
  EXPECT_EQ(receiver.ReadPending(64), (std::vector<PortMessage>{{WM_DESKTOPCLICK, 1, 2}}));
}

}  // namespace
}  // namespace pictaro
