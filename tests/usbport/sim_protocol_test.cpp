/*
 * Checks the byte form of simulator frames. Encode followed by Decode must give back the fields of
 * Attached, Write and Done frames. Decode must refuse input that is empty, cut short, of an
 * unknown type, too long, or that has bytes left over. The malformed cases show the type numbers 1
 * to 6 and that multi-byte fields are little-endian, with 0x258A sent as 8A 25.
 */
#include "usbport/sim_protocol.h"

#include <gtest/gtest.h>

namespace qm::sim {
namespace {

TEST(SimProtocol, FramesSurviveTheTripThroughBytes) {
  Frame attached(FrameType::Attached);
  attached.vendorId = 0x258A;
  attached.productId = 0x0090;
  attached.version = 0x0105;
  attached.interfaces = {{1, 0xFF00}, {5, 0xFF00}};
  auto decoded = Decode(Encode(attached).data(), Encode(attached).size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->vendorId, 0x258A);
  EXPECT_EQ(decoded->version, 0x0105);
  ASSERT_EQ(decoded->interfaces.size(), 2u);
  EXPECT_EQ(decoded->interfaces[1].usage, 5);
  EXPECT_EQ(decoded->interfaces[1].usagePage, 0xFF00);

  Frame write(FrameType::Write);
  write.seq = 0x01020304;
  write.usage = 4;
  write.bytes = {0x0C, 0x29, 1, 2, 3, 4, 5, 6};
  const auto bytes = Encode(write);
  // One type byte, four of seq, two of usage and eight of payload: the payload has no length
  // prefix, so its length is whatever remains.
  EXPECT_EQ(bytes.size(), 1u + 4 + 2 + 8);
  decoded = Decode(bytes.data(), bytes.size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->seq, 0x01020304u);
  EXPECT_EQ(decoded->usage, 4);
  EXPECT_EQ(decoded->bytes, write.bytes);

  Frame done(FrameType::Done);
  done.text = "the keyboard is unplugged";
  decoded = Decode(Encode(done).data(), Encode(done).size());
  ASSERT_TRUE(decoded);
  // ok was never set on the sent frame and comes back false, alongside the text.
  EXPECT_FALSE(decoded->ok);
  EXPECT_EQ(decoded->text, done.text);
}

TEST(SimProtocol, MalformedFramesAreRefused) {
  const std::vector<std::uint8_t> cases[] = {
      {},
      {0},                 // no such type
      {13},                // no such type
      {1},                 // hello without its version
      {2, 1, 0, 0, 0, 2},  // write cut off in its usage
      {3, 0x8A, 0x25, 0x90, 0x00, 0x05, 0x01, 2, 1, 0, 0,
       0xFF},           // two interfaces announced, 1.5 sent
      {4, 0},           // detached with a tail
      {5},              // empty input report
      {6, 1, 0, 0, 0},  // write result without its flag
  };
  for (const auto& bytes : cases) {
    EXPECT_FALSE(Decode(bytes.data(), bytes.size())) << bytes.size() << " bytes";
  }
  // The type byte plus kMaxReportSize + 1 bytes, one more than the largest report.
  std::vector<std::uint8_t> longInput(2 + kMaxReportSize, 0x01);
  longInput[0] = static_cast<std::uint8_t>(FrameType::Input);
  EXPECT_FALSE(Decode(longInput.data(), longInput.size()));
}

}  // namespace
}  // namespace qm::sim
