#pragma once
// Corvana's message port "pictarowin01": the address by which the mouse hook library and Tessaly
// reach the running Corvana. It is an AF_UNIX datagram socket in the per-user runtime folder; one
// datagram carries one message as three native-endian signed 32-bit integers (message number,
// WParam, LParam), 12 bytes in all.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct msghdr;

namespace pictaro {

inline constexpr std::int32_t WM_DESKTOPCLICK = 1928;  // WParam x, LParam y of the click
inline constexpr std::int32_t WM_LAYOUTSAVED = 1929;   // WParam id of the saved layout
// A command from `Corvana --<option>`: WParam the command, LParam its argument. The answer goes
// back to the sender's own address as one datagram of text.
inline constexpr std::int32_t WM_CONTROL = 1930;

// Corvana's port name.
inline constexpr char kCorvanaPortName[] = "pictarowin01";

struct PortMessage {
  std::int32_t message;
  std::int32_t wParam;
  std::int32_t lParam;

  friend bool operator==(const PortMessage&, const PortMessage&) = default;
};

inline constexpr std::size_t kPortMessageBytes = 12;

// Sends one message to the named port in the user's runtime folder. Returns false when nobody
// listens (no socket, a dead socket, or the runtime folder is unusable): nothing is posted then.
// Never blocks for long: a receiver whose queue stays full for a moment also gives false.
bool PostPortMessage(const std::string& portName, const PortMessage& message);

// The same for a port in an explicit folder.
bool PostPortMessageTo(const std::string& folder, const std::string& portName,
                       const PortMessage& message);

// The message of one datagram as recvmsg delivered it (`size` its result, `header` the header it
// filled in), or nothing when the datagram must be dropped: not exactly kPortMessageBytes long,
// cut short (MSG_TRUNC, MSG_CTRUNC), or without the kernel's SCM_CREDENTIALS naming `ownUser`.
std::optional<PortMessage> AcceptDatagram(const msghdr& header, ssize_t size, uid_t ownUser);

// Where a datagram came from: the sender's socket address as the kernel gave it; empty when the
// sender had none (it cannot be answered then).
struct PortSender {
  std::string address;
};

struct ReceivedPortMessage {
  PortMessage message;
  PortSender sender;
};

// `batch` without the desktop clicks (WM_DESKTOPCLICK) that a later click in it follows: clicks
// read together came faster than a viewer can open, and only the last one can still be seen.
// Every other message stays, in its order.
void DropAllButTheLastClick(std::vector<ReceivedPortMessage>& batch);

// Sends `message` to the named port in `folder` from an address of its own and waits at most
// `timeoutMs` for the answer, which must come from a process of the same user. Nothing when no
// one listens on the port or no answer came in time.
std::optional<std::string> RequestPortAnswer(const std::string& folder,
                                             const std::string& portName,
                                             const PortMessage& message, int timeoutMs);

// The receiving end. Binds the port and accepts only well-formed datagrams sent by processes of
// its own user (checked with the kernel's SCM_CREDENTIALS, not with anything the sender writes).
// The descriptor is non-blocking, so a UI loop can watch fd() and call ReadPending on wakeup.
class MessagePortReceiver {
 public:
  // Binds `portName` in `folder`. A socket file left there by a dead process is replaced only when
  // `holdsInstanceLock` is true (the caller is the one process entitled to the port); otherwise
  // an existing file is an Error. Throws Error naming the path and the reason.
  MessagePortReceiver(const std::string& folder, const std::string& portName,
                      bool holdsInstanceLock);
  // Closes the socket and removes its file, unless another process has bound the name since.
  ~MessagePortReceiver();

  MessagePortReceiver(const MessagePortReceiver&) = delete;
  MessagePortReceiver& operator=(const MessagePortReceiver&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Whether the socket file this receiver bound is still at path(). A clean-up that empties the
  // runtime folder removes it: senders then no longer find the port, though the socket itself
  // still works (a new receiver must be bound).
  bool StillInPlace() const;

  // Reads at most `maxDatagrams` pending datagrams without waiting and returns the accepted
  // messages in arrival order. Datagrams of another size or from another user are read and
  // dropped; they count against the limit, so a flood cannot hold the caller for long. When the
  // limit is reached, more datagrams may still be pending (the descriptor stays readable).
  std::vector<PortMessage> ReadPending(std::size_t maxDatagrams);
  // The same with the address of each message's sender.
  std::vector<ReceivedPortMessage> ReadPendingFrom(std::size_t maxDatagrams);

  // Answers `sender` with `text` (cut to kMaxAnswerBytes) without waiting; false when the answer
  // could not be sent (no address, the sender gone or its queue full).
  bool Answer(const PortSender& sender, const std::string& text) const;
  static constexpr std::size_t kMaxAnswerBytes = 60000;

 private:
  int fd_ = -1;
  std::string path_;
  unsigned long long boundInode_ = 0;
  unsigned long long boundDevice_ = 0;
};

}  // namespace pictaro
