// The command line of a running Corvana: which arguments are commands, their usage errors, the
// answer "not running" without an instance, and a round trip through a real message port.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/session/control_commands.h"
#include "platform/message_port.h"
#include "tests/support/temp_folder.h"

namespace pictaro {
namespace {

TEST(ControlCommandLineTest, TellsCommandsFromStartArguments) {
  const struct {
    std::vector<std::string> arguments;
    bool command;
  } cases[] = {
      {{}, false},                           // a plain start
      {{"--status"}, true},
      {{"--layout", "Holiday"}, true},
      {{"--help"}, true},
      {{"-h"}, true},
      {{"--frobnicate"}, true},              // answered with the usage
      {{"-platform", "offscreen"}, false},   // Qt's own options start the program
      {{"--platform=xcb"}, false},
      {{"-display", ":1"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsControlCommandLine(c.arguments), c.command) << ::testing::PrintToString(c.arguments);
  }
}

TEST(ControlCommandLineTest, UsageErrorsAndNoInstance) {
  testing::TempFolder runtime;
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    const char* said;  // in the output or the error output
  } cases[] = {
      {{"--help"}, kControlOk, "--change-photos"},
      {{"--frobnicate"}, kControlUsage, "Unknown option --frobnicate"},
      {{"--layout"}, kControlUsage, "Wrong number of arguments"},
      {{"--status", "extra"}, kControlUsage, "Wrong number of arguments"},
      {{"--status"}, kControlNotRunning, "Pictaro is not running."},
      {{"--layout", "Holiday"}, kControlNotRunning, "Pictaro is not running."},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunControlCommandLine(c.arguments, runtime.path(), out, err), c.exitCode)
        << c.arguments[0];
    EXPECT_NE((out.str() + err.str()).find(c.said), std::string::npos) << out.str() << err.str();
  }
}

// The command line and a receiver on a real port: the command arrives as one message, the
// answer's text comes back, and a refusal gives its exit code and message.
TEST(ControlCommandLineTest, RoundTripThroughThePort) {
  testing::TempFolder runtime;
  MessagePortReceiver port(runtime.path(), kCorvanaPortName, true);
  std::vector<PortMessage> received;
  std::thread instance([&] {
    for (int answered = 0; answered < 3;) {
      for (const ReceivedPortMessage& message : port.ReadPendingFrom(8)) {
        received.push_back(message.message);
        const auto command = static_cast<ControlCommand>(message.message.wParam);
        std::string answer = "ok\nfine\n";
        if (command == ControlCommand::ListLayouts) answer = "ok\n1\tFirst\n7\tHoliday\n";
        if (command == ControlCommand::Layout && message.message.lParam == 9) {
          answer = "error\nThere is no layout 9.\n";
        }
        EXPECT_TRUE(port.Answer(message.sender, answer));
        ++answered;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  std::ostringstream out, err;
  EXPECT_EQ(RunControlCommandLine({"--layout", "holiday"}, runtime.path(), out, err), kControlOk)
      << err.str();
  EXPECT_EQ(out.str(), "fine\n");
  std::ostringstream out2, err2;
  EXPECT_EQ(RunControlCommandLine({"--layout", "9"}, runtime.path(), out2, err2), kControlRefused);
  EXPECT_EQ(err2.str(), "There is no layout 9.\n");
  instance.join();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0], (PortMessage{WM_CONTROL, static_cast<std::int32_t>(ControlCommand::ListLayouts), 0}));
  EXPECT_EQ(received[1], (PortMessage{WM_CONTROL, static_cast<std::int32_t>(ControlCommand::Layout), 7}));
  EXPECT_EQ(received[2], (PortMessage{WM_CONTROL, static_cast<std::int32_t>(ControlCommand::Layout), 9}));
}

}  // namespace
}  // namespace pictaro
