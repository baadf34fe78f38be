// The program as a whole: its command line, its log and its socket.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "agent/protocol/device_reports.h"
#include "kbsim_process.h"
#include "temp_dir.h"

namespace qm::test {
namespace {

// Plays the computer's side of the socket, as usbport does.
class Host {
 public:
  explicit Host(const std::string& socket) : fd_(sim::ConnectSeqpacket(socket)) {
    sim::Frame hello(sim::FrameType::HostHello);
    hello.version = sim::kProtocolVersion;
    if (fd_ >= 0) sim::SendFrame(fd_, hello);
  }
  ~Host() {
    if (fd_ >= 0) close(fd_);
  }
  std::optional<sim::Frame> Next() {
    bool malformed = false;
    return sim::ReceiveFrame(fd_, malformed);
  }
  // The simulator's answer to one write.
  bool Write(std::uint16_t usage, const device::Report& report) {
    sim::Frame write(sim::FrameType::Write);
    write.seq = ++seq_;
    write.usage = usage;
    write.bytes.assign(report.begin(), report.end());
    if (!sim::SendFrame(fd_, write)) return false;
    for (auto frame = Next(); frame; frame = Next()) {
      if (frame->type == sim::FrameType::WriteResult && frame->seq == seq_) return frame->ok;
    }
    return false;
  }

 private:
  int fd_;
  std::uint32_t seq_ = 0;
};

class KbsimProgramTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string socket = dir.file("kb.sock");
  std::string log = dir.file("kb.log");
};

TEST_F(KbsimProgramTest, LogsEveryReportAndNotesWhatItDoesNotUnderstand) {
  KbsimProcess sim(socket, log, {"--fw", "0x0107"});
  ASSERT_TRUE(sim.ready());
  Host host(socket);
  const auto attached = host.Next();
  ASSERT_TRUE(attached);
  ASSERT_EQ(attached->type, sim::FrameType::Attached);
  EXPECT_EQ(attached->vendorId, 0x258A);
  EXPECT_EQ(attached->productId, 0x0090);
  EXPECT_EQ(attached->version, 0x0107);
  ASSERT_EQ(attached->interfaces.size(), 5u);
  for (std::uint16_t usage = 1; usage <= 5; ++usage) {
    EXPECT_EQ(attached->interfaces[usage - 1].usage, usage);
    EXPECT_EQ(attached->interfaces[usage - 1].usagePage, 0xFF00);
  }

  EXPECT_TRUE(host.Write(2, device::LightingPrepareCommand()));
  EXPECT_TRUE(host.Write(3, device::KeyCodeMapReports({})[0]));
  // Each line is in the file as soon as the write is answered.
  EXPECT_EQ(ReadBytes(log),
            "u2 0a 03 01 00 00 00 00 00\n"
            "u3 0b 01 00 00 00 00 00 00\n"
            "# out of order: key code chunk 1 without its command\n");

  ASSERT_EQ(sim.Control({"unplug"}).status, 0);
  EXPECT_EQ(host.Next()->type, sim::FrameType::Detached);
  EXPECT_FALSE(host.Write(2, device::ResetCommand()));
  EXPECT_NE(ReadBytes(log).find("# rejected while unplugged: u2 0a 0f 00 00 00 00 00 00\n"),
            std::string::npos);
  EXPECT_EQ(sim.Terminate(), 0);
}

TEST_F(KbsimProgramTest, StateShowsWhatTheKeyboardReceived) {
  KbsimProcess sim(socket, log);
  ASSERT_TRUE(sim.ready());
  Host host(socket);
  host.Next();
  LightingInfo lighting{};
  lighting.byLightEffect = 3;
  lighting.byLightBright = 4;
  lighting.byLightSpeed = 1;
  ASSERT_TRUE(host.Write(2, device::LightingEffectCommand(lighting)));
  ASSERT_TRUE(host.Write(2, device::MacroCommand(9)));
  for (const auto& report : device::MacroBlockReports({0x01, 0x02}))
    ASSERT_TRUE(host.Write(4, report));

  const CommandResult state = sim.Control({"state"});
  EXPECT_EQ(state.status, 0);
  EXPECT_NE(state.out.find("firmware 0x0105\n"), std::string::npos) << state.out;
  EXPECT_NE(state.out.find("lighting effect 3 brightness 4 speed 1 colour-type 7\n"),
            std::string::npos);
  EXPECT_NE(state.out.find("macro position 9: 01 02 00"), std::string::npos);
}

TEST_F(KbsimProgramTest, PlugUnplugAndInputReachTheHost) {
  KbsimProcess sim(socket, log, {"--unplugged"});
  ASSERT_TRUE(sim.ready());
  Host host(socket);
  EXPECT_EQ(sim.Control({"input", "08", "2a"}).status, 1) << "no input while unplugged";
  ASSERT_EQ(sim.Control({"plug"}).status, 0);
  EXPECT_EQ(host.Next()->type, sim::FrameType::Attached);  // nothing came before the plug
  ASSERT_EQ(sim.Control({"input", "0d", "03", "02", "00", "00", "00", "00", "00", "00"}).status, 0);
  const auto input = host.Next();
  ASSERT_TRUE(input);
  EXPECT_EQ(input->type, sim::FrameType::Input);
  EXPECT_EQ(input->bytes, (std::vector<std::uint8_t>{0x0D, 0x03, 0x02, 0, 0, 0, 0, 0, 0}));
  EXPECT_NE(sim.Control({"state"}).out.find("profile 2\n"), std::string::npos);
}

TEST_F(KbsimProgramTest, BadCommandLinesAreRefused) {
  KbsimProcess sim(socket, log);
  ASSERT_TRUE(sim.ready());
  const std::vector<std::string> usageErrors[] = {
      {},
      {"serve", "--socket", socket},
      {"serve", "--socket", socket, "--log", log, "--fw", "0x10000"},
      {"control", "--socket", socket, "dance"},
      {"control", "--socket", socket, "input"},
      {"control", "--socket", socket, "input", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
      {"control", "--socket", socket, "input", "zz"},
      {"control", "--socket", socket, "state", "extra"},
  };
  for (const auto& args : usageErrors) EXPECT_EQ(RunKbsim(args).status, 2) << args.size();
  EXPECT_EQ(RunKbsim({"control", "--socket", dir.file("none.sock"), "state"}).status, 1);
}

TEST_F(KbsimProgramTest, ASecondSimulatorOnTheSameSocketLeavesTheFirstAlone) {
  KbsimProcess first(socket, log);
  ASSERT_TRUE(first.ready());
  {
    Host host(socket);
    host.Next();
    ASSERT_TRUE(host.Write(2, device::ResetCommand()));
  }
  EXPECT_EQ(RunKbsim({"serve", "--socket", socket, "--log", log}).status, 1);
  EXPECT_EQ(ReadBytes(log), "u2 0a 0f 00 00 00 00 00 00\n");
  EXPECT_EQ(first.Control({"state"}).status, 0);
  EXPECT_EQ(first.Terminate(), 0);
  struct stat gone {};
  EXPECT_NE(lstat(socket.c_str(), &gone), 0) << "the socket is removed on SIGTERM";
}

TEST_F(KbsimProgramTest, SimulatorsRunSideBySide) {
  KbsimProcess one(socket, log);
  KbsimProcess two(dir.file("two.sock"), dir.file("two.log"), {"--fw", "0x0200"});
  ASSERT_TRUE(one.ready());
  ASSERT_TRUE(two.ready());
  Host hostOne(socket), hostTwo(dir.file("two.sock"));
  EXPECT_EQ(hostOne.Next()->version, 0x0105);
  EXPECT_EQ(hostTwo.Next()->version, 0x0200);
  ASSERT_TRUE(hostTwo.Write(2, device::KeyCodeMapCommand()));
  ASSERT_EQ(one.Control({"unplug"}).status, 0);
  EXPECT_EQ(ReadBytes(log), "");
  EXPECT_EQ(ReadBytes(dir.file("two.log")), "u2 0a 04 01 00 00 00 00 00\n");
  EXPECT_NE(two.Control({"state"}).out.find("plugged yes\n"), std::string::npos);
}

TEST_F(KbsimProgramTest, GarbageOnTheSocketDoesNotStopTheSimulator) {
  KbsimProcess sim(socket, log);
  ASSERT_TRUE(sim.ready());
  const int fd = sim::ConnectSeqpacket(socket);
  ASSERT_GE(fd, 0);
  const std::uint8_t garbage[][3] = {{0xFF, 1, 2}, {2, 1, 0}, {6, 0, 0}};
  for (const auto& frame : garbage) send(fd, frame, sizeof frame, MSG_NOSIGNAL);
  close(fd);
  Host host(socket);
  EXPECT_EQ(host.Next()->type, sim::FrameType::Attached);
  EXPECT_EQ(sim.Control({"state"}).status, 0);
}

}  // namespace
}  // namespace qm::test
