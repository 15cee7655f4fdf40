/*
 * Passes fixed-size messages between processes of one user over Unix datagram sockets. A receiver
 * binds a socket file in a folder and asks for sender credentials, and every datagram it reads
 * must be exactly one message long with kernel-attached credentials of its own user. Senders
 * either post and forget, or bind an autobound abstract address and wait for one text answer,
 * which the receiver sends back to that address. The receiver remembers the inode and device of
 * the file it bound, so it unlinks that file only while it is still its own.
 */
#include "platform/message_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "platform/runtime_dir.h"

namespace pictaro {
namespace {

// How long a sender waits for room in a full receiver queue before it gives up.
constexpr int kSendWaitMs = 200;

// The copy includes the terminating NUL, so a path must be at least one byte shorter than
// sun_path, and a longer one is refused instead of being cut short.
bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Three four-byte fields in host byte order, message then wParam then lParam. Decode reads them
// back at the same offsets.
void Encode(const PortMessage& message, unsigned char (&bytes)[kPortMessageBytes]) {
  std::memcpy(bytes, &message.message, 4);
  std::memcpy(bytes + 4, &message.wParam, 4);
  std::memcpy(bytes + 8, &message.lParam, 4);
}

PortMessage Decode(const unsigned char* bytes) {
  PortMessage message{};
  std::memcpy(&message.message, bytes, 4);
  std::memcpy(&message.wParam, bytes + 4, 4);
  std::memcpy(&message.lParam, bytes + 8, 4);
  return message;
}

// A datagram goes out whole or not at all, so any other count is a failure. EINTR is retried, and
// errno from a failed send is left for the caller, which looks for EAGAIN.
bool SendOnce(int fd, const unsigned char* bytes) {
  for (;;) {
    const ssize_t sent = send(fd, bytes, kPortMessageBytes, MSG_NOSIGNAL);
    if (sent == static_cast<ssize_t>(kPortMessageBytes)) return true;
    if (sent < 0 && errno == EINTR) continue;
    return false;
  }
}

// True when the kernel vouches that the datagram comes from a process of user `ownUser`. The
// control messages are walked with every length checked against the buffer (CMSG_NXTHDR trusts
// cmsg_len and steps outside the buffer on a length near the top of its range).
bool SentByUser(const msghdr& header, uid_t ownUser) {
  // A null control buffer counts as size 0, so the loop never runs and the datagram is refused.
  const auto* buffer = static_cast<const unsigned char*>(header.msg_control);
  const std::size_t size = buffer == nullptr ? 0 : header.msg_controllen;
  std::size_t offset = 0;
  // The sizes are unsigned, but offset never passes size, because every step is checked against
  // the rest of the buffer first.
  while (size - offset >= sizeof(cmsghdr)) {
    cmsghdr control{};
    // Copying the header out avoids reading a cmsghdr straight from a possibly misaligned offset.
    std::memcpy(&control, buffer + offset, sizeof control);
    if (control.cmsg_len < sizeof(cmsghdr) || control.cmsg_len > size - offset) return false;
    if (control.cmsg_level == SOL_SOCKET && control.cmsg_type == SCM_CREDENTIALS &&
        control.cmsg_len >= CMSG_LEN(sizeof(ucred))) {
      ucred credentials{};
      std::memcpy(&credentials, buffer + offset + CMSG_LEN(0), sizeof credentials);
      // The first credentials message decides. A datagram with no credentials message falls out of
      // the loop as refused.
      return credentials.uid == ownUser;
    }
    const std::size_t step = CMSG_ALIGN(control.cmsg_len);
    if (step > size - offset) return false;
    offset += step;
  }
  return false;
}

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::optional<PortMessage> AcceptDatagram(const msghdr& header, ssize_t size, uid_t ownUser) {
  // MSG_CTRUNC means control data was cut off, credentials possibly among them, and MSG_TRUNC
  // means the datagram was longer than the buffer. Either one refuses the datagram even when size
  // looks right.
  const bool wellFormed = size == static_cast<ssize_t>(kPortMessageBytes) &&
                          header.msg_iovlen >= 1 &&
                          header.msg_iov[0].iov_len >= kPortMessageBytes &&
                          (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0;
  if (!wellFormed || !SentByUser(header, ownUser)) return std::nullopt;
  return Decode(static_cast<const unsigned char*>(header.msg_iov[0].iov_base));
}

bool PostPortMessageTo(const std::string& folder, const std::string& portName,
                       const PortMessage& message) {
  sockaddr_un address{};
  if (!FillAddress(folder + "/" + portName, address)) return false;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool posted = false;
  // Connecting fails when no receiver has bound the path, and the message then counts as not
  // posted.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    unsigned char bytes[kPortMessageBytes];
    Encode(message, bytes);
    posted = SendOnce(fd, bytes);
    // A nonblocking socket fails with EAGAIN when the receiver's queue is full. There is one wait
    // of up to kSendWaitMs and then one more try, never more.
    if (!posted && errno == EAGAIN) {
      pollfd waiter{fd, POLLOUT, 0};
      posted = poll(&waiter, 1, kSendWaitMs) == 1 && (waiter.revents & POLLOUT) != 0 &&
               SendOnce(fd, bytes);
    }
  }
  close(fd);
  return posted;
}

std::optional<std::string> RequestPortAnswer(const std::string& folder,
                                             const std::string& portName,
                                             const PortMessage& message, int timeoutMs) {
  sockaddr_un address{};
  if (!FillAddress(folder + "/" + portName, address)) return std::nullopt;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> answer;
  const int on = 1;
  // An address of our own in the abstract namespace (autobind), so the receiver can answer;
  // connected, so only the port's own datagrams reach this socket.
  sockaddr_un self{};
  self.sun_family = AF_UNIX;
  unsigned char bytes[kPortMessageBytes];
  Encode(message, bytes);
  // Binding with only the family as length asks the kernel for an autobound abstract address.
  // SO_PASSCRED must be set so the answer arrives with the sender's credentials for SentByUser.
  if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0 &&
      bind(fd, reinterpret_cast<const sockaddr*>(&self), sizeof(sa_family_t)) == 0 &&
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      SendOnce(fd, bytes)) {
    pollfd waiter{fd, POLLIN, 0};
    // There is only one wait: a timeout, or an answer that fails the checks, gives nullopt without
    // waiting again.
    if (poll(&waiter, 1, timeoutMs) == 1) {
      // An answer that does not fit this buffer sets MSG_TRUNC and is refused instead of being
      // returned cut short.
      std::string text(MessagePortReceiver::kMaxAnswerBytes + 1, '\0');
      alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred))];
      iovec data{text.data(), text.size()};
      msghdr header{};
      header.msg_iov = &data;
      header.msg_iovlen = 1;
      header.msg_control = control;
      header.msg_controllen = sizeof control;
      const ssize_t size = recvmsg(fd, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
      if (size >= 0 && (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0 &&
          SentByUser(header, geteuid())) {
        text.resize(static_cast<std::size_t>(size));
        answer = std::move(text);
      }
    }
  }
  close(fd);
  return answer;
}

bool PostPortMessage(const std::string& portName, const PortMessage& message) {
  std::string folder;
  try {
    folder = RuntimeDir();
  } catch (const Error& error) {
    DebugTrace("message " + portName + " not posted", error);
    // DebugTrace records why the runtime folder was unusable before false is returned.
    return false;  // no receiver can have bound a port in an unusable folder
  }
  return PostPortMessageTo(folder, portName, message);
}

MessagePortReceiver::MessagePortReceiver(const std::string& folder, const std::string& portName,
                                         bool holdsInstanceLock)
    : path_(folder + "/" + portName) {
  sockaddr_un address{};
  if (!FillAddress(path_, address)) {
    throw Error("The message port path " + path_ + " is too long");
  }
  // Reads must never block, and ReadPendingFrom relies on EAGAIN to end a batch.
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) throw Error(SystemError("Cannot create the message port", path_));
  try {
    const int on = 1;
    // SO_PASSCRED is set before bind so that every datagram the port receives carries the
    // credentials that AcceptDatagram demands.
    if (setsockopt(fd_, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
      throw Error(SystemError("Cannot ask for sender credentials on", path_));
    }
    const auto* raw = reinterpret_cast<const sockaddr*>(&address);
    if (bind(fd_, raw, sizeof address) != 0) {
      if (errno != EADDRINUSE) throw Error(SystemError("Cannot bind the message port", path_));
      // Only the holder of the instance lock may take over a bound path; any other process refuses
      // to start the port.
      if (!holdsInstanceLock) {
        throw Error("The message port " + path_ + " is already in use");
      }
      // We hold the instance lock, so the socket file is a leftover of a process that died.
      struct stat existing {};
      // lstat does not follow a symbolic link, so only a real socket file at the path is removed
      // and bound again.
      if (lstat(path_.c_str(), &existing) != 0 || !S_ISSOCK(existing.st_mode)) {
        throw Error("The message port " + path_ + " is taken by something that is not a socket");
      }
      if (unlink(path_.c_str()) != 0 || bind(fd_, raw, sizeof address) != 0) {
        throw Error(SystemError("Cannot replace the stale message port", path_));
      }
    }
    chmod(path_.c_str(), 0600);
    // The bound file's inode and device identify it, so that StillInPlace can later tell it apart
    // from a file another process put there.
    struct stat bound {};
    if (lstat(path_.c_str(), &bound) != 0) {
      throw Error(SystemError("Cannot inspect the message port", path_));
    }
    boundInode_ = bound.st_ino;
    boundDevice_ = bound.st_dev;
  } catch (...) {
    close(fd_);
    fd_ = -1;
    throw;
  }
}

MessagePortReceiver::~MessagePortReceiver() {
  close(fd_);
  // A later instance may already have replaced our file with its own; leave that one alone.
  if (StillInPlace()) unlink(path_.c_str());
}

bool MessagePortReceiver::StillInPlace() const {
  struct stat current {};
  // lstat checks the path itself, so a link or a new file at the same path does not match.
  return lstat(path_.c_str(), &current) == 0 && current.st_ino == boundInode_ &&
         current.st_dev == boundDevice_;
}

std::vector<PortMessage> MessagePortReceiver::ReadPending(std::size_t maxDatagrams) {
  std::vector<PortMessage> messages;
  // Drops each sender address and keeps the messages in arrival order.
  for (const ReceivedPortMessage& received : ReadPendingFrom(maxDatagrams)) {
    messages.push_back(received.message);
  }
  return messages;
}

bool MessagePortReceiver::Answer(const PortSender& sender, const std::string& text) const {
  // An unnamed sender has an address no longer than the family field and cannot be answered. An
  // address larger than sockaddr_un could not be copied into one.
  if (sender.address.size() <= sizeof(sa_family_t) || sender.address.size() > sizeof(sockaddr_un)) {
    return false;
  }
  sockaddr_un address{};
  std::memcpy(&address, sender.address.data(), sender.address.size());
  // Text longer than kMaxAnswerBytes is cut to that length. Because the send does not block, a
  // requester whose queue is full gets nothing, and false comes back.
  const std::size_t size = std::min(text.size(), kMaxAnswerBytes);
  for (;;) {
    const ssize_t sent =
        sendto(fd_, text.data(), size, MSG_DONTWAIT | MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&address), static_cast<socklen_t>(sender.address.size()));
    if (sent < 0 && errno == EINTR) continue;
    return sent == static_cast<ssize_t>(size);
  }
}

std::vector<ReceivedPortMessage> MessagePortReceiver::ReadPendingFrom(std::size_t maxDatagrams) {
  std::vector<ReceivedPortMessage> accepted;
  // Every datagram read counts toward maxDatagrams, refused ones included, so a batch ends after
  // that many reads. Interrupted reads do not count.
  for (std::size_t read = 0; read < maxDatagrams;) {
    // One byte more than a message, so that a longer datagram shows as too long.
    unsigned char bytes[kPortMessageBytes + 1];
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred))];
    iovec data{bytes, sizeof bytes};
    sockaddr_un from{};
    msghdr header{};
    header.msg_name = &from;
    header.msg_namelen = sizeof from;
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t size = recvmsg(fd_, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (size < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      throw Error(SystemError("Cannot read the message port", path_));
    }
    ++read;
    if (const auto message = AcceptDatagram(header, size, geteuid())) {
      // The sender's address is kept as raw bytes, clipped to sockaddr_un, so an abstract address
      // keeps its leading NUL for Answer.
      const auto* name = reinterpret_cast<const char*>(&from);
      accepted.push_back({*message, PortSender{std::string(name, std::min<std::size_t>(
                                                                      header.msg_namelen, sizeof from))}});
    }
  }
  return accepted;
}

// Walking back from the end keeps the last click and every other message, and the reverse puts
// them back in order. For example, [click1, X, click2, Y] becomes [X, click2, Y].
void DropAllButTheLastClick(std::vector<ReceivedPortMessage>& batch) {
  std::vector<ReceivedPortMessage> kept;
  kept.reserve(batch.size());
  bool laterClick = false;  // walking back from the end
  for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
    const bool click = it->message.message == WM_DESKTOPCLICK;
    if (click && laterClick) continue;
    laterClick = laterClick || click;
    kept.push_back(std::move(*it));
  }
  std::reverse(kept.begin(), kept.end());
  batch = std::move(kept);
}

}  // namespace pictaro
