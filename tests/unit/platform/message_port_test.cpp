/*
 * Exercises the Unix datagram message port end to end. A MessagePortReceiver binds a socket file
 * named kCorvanaPortName inside a scratch folder, PostPortMessageTo sends fixed-size PortMessage
 * datagrams to it, and ReadPending drains up to a given number of them. Helpers that bypass
 * PostPortMessageTo deliver raw or stale-socket cases, so the tests can check size filtering, file
 * permissions, takeover of leftover sockets, ownership of the socket file and the per-call read
 * limit. Forked children stand in for a foreign user and for a flooding sender.
 * DropAllButTheLastClick is checked on hand-built batches without any socket.
 */
#include "platform/message_port.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "model/core/error.h"
#include "scratch_folder.h"

namespace pictaro {
namespace {

using testing::ScratchFolder;

// A datagram of any length, sent the way a foreign or broken client would.
void SendRaw(const std::string& path, const void* bytes, std::size_t size) {
  // The path must fit in sun_path, which strcpy does not check; a failing ASSERT here returns only
  // from this helper, not from the calling test.
  const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  // sendto must report the whole size as sent, zero included, so each raw datagram really reaches
  // the receiver's queue.
  ASSERT_EQ(sendto(fd, bytes, size, 0, reinterpret_cast<sockaddr*>(&address), sizeof address),
            static_cast<ssize_t>(size));
  close(fd);
}

// Leaves a socket file behind the way a killed process does: bound, then closed, never unlinked.
void LeaveStaleSocket(const std::string& path) {
  // Binding creates the socket file; closing without unlink leaves a file whose connects are
  // refused, which is what a sender meets after its receiver has died.
  const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST(MessagePort, BothMessagesArriveInOrderWithSignedValues) {
  ScratchFolder folder;
  MessagePortReceiver receiver(folder.path(), kCorvanaPortName, true);
  // The values cover the extremes of signed 32-bit, with the minimum written as -2147483647 - 1,
  // to show that negative and extreme second and third fields survive the trip.
  const std::vector<PortMessage> sent = {
      {WM_DESKTOPCLICK, -1, 2147483647}, {WM_LAYOUTSAVED, 7, 0}, {WM_DESKTOPCLICK, 1279, -2147483647 - 1}};
  for (const PortMessage& message : sent) {
    EXPECT_TRUE(PostPortMessageTo(folder.path(), kCorvanaPortName, message));
  }
  // One call returns all three in send order; the second call finds the queue empty, so nothing is
  // duplicated or left behind.
  EXPECT_EQ(receiver.ReadPending(100), sent);
  EXPECT_TRUE(receiver.ReadPending(100).empty());
}

TEST(MessagePort, TheSocketFileIsPrivate) {
  ScratchFolder folder;
  MessagePortReceiver receiver(folder.path(), kCorvanaPortName, true);
  struct stat info {};
  ASSERT_EQ(lstat(receiver.path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // Only the owner's read and write bits may be set, so the file's permissions keep other users
  // from connecting.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(MessagePort, NothingIsPostedWhenNobodyListens) {
  ScratchFolder folder;
  const PortMessage message{WM_LAYOUTSAVED, 1, 0};
  // First with no file at all, then with a file no process is bound to, posting must report
  // failure rather than claim delivery.
  EXPECT_FALSE(PostPortMessageTo(folder.path(), kCorvanaPortName, message)) << "no socket";
  LeaveStaleSocket(folder.path() + "/" + kCorvanaPortName);
  EXPECT_FALSE(PostPortMessageTo(folder.path(), kCorvanaPortName, message)) << "dead socket";
}

TEST(MessagePort, DatagramsOfTheWrongSizeAreDropped) {
  ScratchFolder folder;
  MessagePortReceiver receiver(folder.path(), kCorvanaPortName, true);
  // Only the first bytes are filled. The same buffer is sent at four wrong lengths and then at
  // kPortMessageBytes, and only that last datagram may come out.
  const unsigned char bytes[64] = {0x88, 0x07, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 9};
  for (const std::size_t size : {std::size_t{0}, std::size_t{11}, std::size_t{13}, std::size_t{64}}) {
    SendRaw(receiver.path(), bytes, size);
  }
  SendRaw(receiver.path(), bytes, kPortMessageBytes);
  EXPECT_EQ(receiver.ReadPending(100), (std::vector<PortMessage>{{WM_DESKTOPCLICK, 5, 6}}));
}

TEST(MessagePort, AStaleSocketIsReplacedOnlyByTheLockHolder) {
  ScratchFolder folder;
  const std::string path = folder.path() + "/" + kCorvanaPortName;
  LeaveStaleSocket(path);
  // With false as the third argument the constructor must not take over the leftover socket and
  // throws instead. With true it takes over the same file, and the new socket receives.
  EXPECT_THROW(MessagePortReceiver(folder.path(), kCorvanaPortName, false), Error);
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << "a refused bind must leave the file alone";

  MessagePortReceiver receiver(folder.path(), kCorvanaPortName, true);
  EXPECT_TRUE(PostPortMessageTo(folder.path(), kCorvanaPortName, {WM_LAYOUTSAVED, 3, 0}));
  EXPECT_EQ(receiver.ReadPending(10).size(), 1u);
}

TEST(MessagePort, AFileThatIsNotASocketIsNeverReplaced) {
  ScratchFolder folder;
  const std::string path = folder.path() + "/" + kCorvanaPortName;
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fputs("keep me", file);
  fclose(file);
  EXPECT_THROW(MessagePortReceiver(folder.path(), kCorvanaPortName, true), Error);
  struct stat info {};
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST(MessagePort, AnEndingReceiverLeavesItsSuccessorsSocketAlone) {
  ScratchFolder folder;
  // The successor binds while the old receiver is still alive and replaces its file. Destroying
  // the old one afterwards must not unlink the successor's socket, or the post below would fail.
  auto old = std::make_unique<MessagePortReceiver>(folder.path(), kCorvanaPortName, true);
  // A new instance that took the lock after the old one released it replaces the socket file.
  MessagePortReceiver successor(folder.path(), kCorvanaPortName, true);
  old.reset();
  EXPECT_TRUE(PostPortMessageTo(folder.path(), kCorvanaPortName, {WM_LAYOUTSAVED, 4, 0}));
  EXPECT_EQ(successor.ReadPending(10).size(), 1u);
}

// A clean-up that empties the folder takes the port from senders; the receiver sees that, and a
// receiver bound again in its place is reached.
TEST(MessagePort, AReceiverKnowsWhenItsSocketFileIsGone) {
  ScratchFolder folder;
  MessagePortReceiver receiver(folder.path(), kCorvanaPortName, true);
  EXPECT_TRUE(receiver.StillInPlace());
  // Removing the file cuts senders off even though the receiver's socket stays open, and
  // StillInPlace must notice.
  ASSERT_EQ(unlink(receiver.path().c_str()), 0);
  EXPECT_FALSE(receiver.StillInPlace());
  EXPECT_FALSE(PostPortMessageTo(folder.path(), kCorvanaPortName, {WM_LAYOUTSAVED, 4, 0}));
  // Another socket under the name is not this receiver's either.
  LeaveStaleSocket(receiver.path());
  // So StillInPlace tests more than whether some socket sits at the path.
  EXPECT_FALSE(receiver.StillInPlace());

  MessagePortReceiver again(folder.path(), kCorvanaPortName, true);
  EXPECT_TRUE(again.StillInPlace());
  EXPECT_TRUE(PostPortMessageTo(folder.path(), kCorvanaPortName, {WM_LAYOUTSAVED, 5, 0}));
  EXPECT_EQ(again.ReadPending(10), (std::vector<PortMessage>{{WM_LAYOUTSAVED, 5, 0}}));
}

TEST(MessagePort, AnEndingReceiverRemovesItsSocketFile) {
  ScratchFolder folder;
  std::string path;
  {
    MessagePortReceiver receiver(folder.path(), kCorvanaPortName, true);
    path = receiver.path();
  }
  struct stat info {};
  // Once the receiver's scope has ended, lstat must fail, which means the destructor unlinked the
  // file.
  EXPECT_NE(lstat(path.c_str(), &info), 0);
}

TEST(MessagePort, ADatagramFromAnotherUserIsDropped) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to send as another user";
  ScratchFolder folder;
  MessagePortReceiver receiver(folder.path(), kCorvanaPortName, true);
  // Open the way to the socket for this test only, so that the credential check is what stops it.
  ASSERT_EQ(chmod(folder.path().c_str(), 0711), 0);
  ASSERT_EQ(chmod(receiver.path().c_str(), 0666), 0);

  const pid_t child = fork();
  if (child == 0) {
    // The group is dropped before the user, because once setresuid has left root the process can
    // no longer change its group; exit code 2 marks a failed drop.
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(2);
    _exit(PostPortMessageTo(folder.path(), kCorvanaPortName, {WM_LAYOUTSAVED, 66, 0}) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // The foreign post must have gone out, so the empty result later comes from the receiver
  // dropping it and not from an unreachable socket.
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the foreign sender could not reach the socket";

  EXPECT_TRUE(PostPortMessageTo(folder.path(), kCorvanaPortName, {WM_LAYOUTSAVED, 1, 0}));
  // Only the owner's message comes out; the foreign one queued before it was read and discarded.
  EXPECT_EQ(receiver.ReadPending(10), (std::vector<PortMessage>{{WM_LAYOUTSAVED, 1, 0}}));
}

TEST(MessagePort, ReadsNoMoreThanAskedPerCall) {
  ScratchFolder folder;
  MessagePortReceiver receiver(folder.path(), kCorvanaPortName, true);
  // The kernel queues only a few datagrams per socket (net.unix.max_dgram_qlen, 10 by default).
  const unsigned char junk[3] = {1, 2, 3};
  for (int i = 0; i < 4; ++i) SendRaw(receiver.path(), junk, sizeof junk);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(PostPortMessageTo(folder.path(), kCorvanaPortName, {WM_DESKTOPCLICK, i, 0}));
  }
  // Worked through, with 4 junk then 4 valid datagrams queued: the first call reads 3 junk and
  // returns none; the second reads the last junk plus valid 0 and 1; the third reads valid 2 and
  // 3; the fourth finds nothing. The limit counts datagrams read, not messages returned.
  EXPECT_TRUE(receiver.ReadPending(3).empty()) << "dropped datagrams count against the limit";
  EXPECT_EQ(receiver.ReadPending(3).size(), 2u);
  EXPECT_EQ(receiver.ReadPending(3).size(), 2u);
  EXPECT_TRUE(receiver.ReadPending(3).empty());
}

TEST(MessagePort, OfClicksReadTogetherOnlyTheLastCounts) {
  const auto batchOf = [](std::initializer_list<PortMessage> messages) {
    std::vector<ReceivedPortMessage> batch;
    // Each sender address is tagged with the message's wParam, so the expected text shows which
    // copy of a click survived.
    for (const PortMessage& message : messages) batch.push_back({message, {"@" + std::to_string(message.wParam)}});
    return batch;
  };
  const auto texts = [](const std::vector<ReceivedPortMessage>& batch) {
    std::string text;
    for (const ReceivedPortMessage& r : batch) {
      text += std::to_string(r.message.message) + ":" + std::to_string(r.message.wParam) + ":" +
              r.sender.address + " ";
    }
    return text;
  };
  struct Case {
    std::vector<ReceivedPortMessage> batch;
    std::string kept;
  };
  // An empty batch stays empty and a lone click stays. Of three clicks only the last is kept. In
  // mixed batches every other message and the last click keep their original order, so click 1
  // before WM_LAYOUTSAVED disappears while click 2 stays between the two others.
  const Case cases[] = {
      {{}, ""},
      {batchOf({{WM_DESKTOPCLICK, 1, 0}}), "1928:1:@1 "},
      {batchOf({{WM_DESKTOPCLICK, 1, 0}, {WM_DESKTOPCLICK, 2, 0}, {WM_DESKTOPCLICK, 3, 0}}),
       "1928:3:@3 "},
      {batchOf({{WM_DESKTOPCLICK, 1, 0}, {WM_LAYOUTSAVED, 7, 0}, {WM_DESKTOPCLICK, 2, 0},
                {WM_CONTROL, 9, 0}}),
       "1929:7:@7 1928:2:@2 1930:9:@9 "},
      {batchOf({{WM_LAYOUTSAVED, 4, 0}, {WM_CONTROL, 5, 0}}), "1929:4:@4 1930:5:@5 "},
  };
  // Each case is copied because DropAllButTheLastClick edits the batch in place and cases is
  // const.
  for (Case c : cases) {
    DropAllButTheLastClick(c.batch);
    EXPECT_EQ(texts(c.batch), c.kept);
  }
}

TEST(MessagePort, AFloodNeverHoldsTheReaderLong) {
  ScratchFolder folder;
  MessagePortReceiver receiver(folder.path(), kCorvanaPortName, true);
  constexpr int kFlood = 100000;
  const pid_t child = fork();
  if (child == 0) {
    int posted = 0;
    for (int i = 0; i < kFlood; ++i) {
      // The child needs only one successful post to exit with 0; failed posts count nothing.
      posted += PostPortMessageTo(folder.path(), kCorvanaPortName, {WM_DESKTOPCLICK, i, i}) ? 1 : 0;
    }
    _exit(posted > 0 ? 0 : 1);
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration longest{};
  std::size_t received = 0;
  int status = 0;
  bool senderDone = false;
  // Each ReadPending(256) is timed on its own. When a call returns nothing the child is polled
  // without blocking, and the loop ends only on an empty read after the child has exited, so
  // datagrams queued just before the exit are still drained.
  for (;;) {
    const auto start = Clock::now();
    const auto batch = receiver.ReadPending(256);
    longest = std::max(longest, Clock::now() - start);
    received += batch.size();
    if (batch.empty()) {
      if (senderDone) break;
      senderDone = waitpid(child, &status, WNOHANG) == child;
      // The short sleep keeps the parent from spinning while the queue is empty but the sender
      // still runs.
      if (!senderDone) usleep(100);
    }
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GT(received, 0u);
  // No single call may take 50 ms or more, whatever the sender's pace.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count(), 50);
}

}  // namespace
}  // namespace pictaro
