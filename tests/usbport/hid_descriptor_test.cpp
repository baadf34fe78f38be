#include "usbport/hid_descriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::usb {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::optional<HidDescriptor> Parse(const Bytes& bytes) {
  return ParseReportDescriptor(bytes.data(), bytes.size());
}

// A vendor collection of usage page FF00 without report IDs: 8 bytes in, 8 out.
const Bytes kVendorNoIds = {
    0x06, 0x00, 0xFF,  // Usage Page (0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x08,        //   Report Count (8)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input
    0x09, 0x01,        //   Usage (1)
    0x91, 0x02,        //   Output
    0xC0,              // End Collection
};

TEST(HidDescriptor, OneCollectionWithoutReportIds) {
  const auto parsed = Parse(kVendorNoIds);
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(parsed->usesReportIds);
  ASSERT_EQ(parsed->collections.size(), 1u);
  const HidCollection& c = parsed->collections[0];
  EXPECT_EQ(c.usagePage, 0xFF00);
  EXPECT_EQ(c.usage, 1);
  EXPECT_EQ(c.InputLength(), 8u);
  EXPECT_EQ(c.OutputLength(), 8u);
  EXPECT_EQ(c.OutputReportId(), 0);
}

// A boot keyboard and two vendor collections with report IDs in one node; the
// second vendor collection has two output reports and a nested collection.
const Bytes kSeveralCollectionsWithIds = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,              // Generic Desktop, Keyboard, Application
    0x85, 0x01,                                      //   Report ID (1)
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,              //   Key codes E0..E7
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02,              //   8 x 1 bit input
    0x75, 0x08, 0x95, 0x06, 0x81, 0x00,              //   6 x 8 bit input
    0x05, 0x08, 0x75, 0x01, 0x95, 0x05, 0x91, 0x02,  // LEDs: 5 x 1 bit output
    0x95, 0x03, 0x91, 0x01,                          // 3 bits of padding
    0xC0, 0x06, 0x00, 0xFF, 0x09, 0x02, 0xA1, 0x01,  // FF00 usage 2
    0x85, 0x05, 0x75, 0x08, 0x95, 0x08, 0x09, 0x01, 0x91, 0x02,  //   ID 5: 8 bytes out
    0xC0, 0x06, 0x00, 0xFF, 0x09, 0x03, 0xA1, 0x01,              // FF00 usage 3
    0x85, 0x06, 0x95, 0x10, 0x09, 0x01, 0x91, 0x02,              //   ID 6: 16 bytes out
    0x09, 0x05, 0xA1, 0x02,                                      //   Logical collection
    0x85, 0x07, 0x95, 0x20, 0x09, 0x01, 0x91, 0x02,              //     ID 7: 32 bytes out
    0x95, 0x04, 0x09, 0x01, 0x81, 0x02,                          //     ID 7: 4 bytes in
    0xC0,                                                        //   End logical
    0xC0,
};

TEST(HidDescriptor, SeveralCollectionsWithReportIds) {
  const auto parsed = Parse(kSeveralCollectionsWithIds);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->usesReportIds);
  ASSERT_EQ(parsed->collections.size(), 3u);

  const HidCollection& keyboard = parsed->collections[0];
  EXPECT_EQ(keyboard.usagePage, 0x0001);
  EXPECT_EQ(keyboard.usage, 0x06);
  EXPECT_EQ(keyboard.InputLength(), 7u);
  EXPECT_EQ(keyboard.OutputLength(), 1u);
  EXPECT_EQ(keyboard.OutputReportId(), 1);

  const HidCollection& commands = parsed->collections[1];
  EXPECT_EQ(commands.usagePage, 0xFF00);
  EXPECT_EQ(commands.usage, 2);
  EXPECT_EQ(commands.OutputReportId(), 5);
  EXPECT_EQ(commands.OutputLength(), 8u);
  EXPECT_EQ(commands.InputLength(), 0u);

  // Reports of the nested collection belong to the top-level one.
  const HidCollection& data = parsed->collections[2];
  EXPECT_EQ(data.usage, 3);
  EXPECT_EQ(data.OutputReportId(), 6);
  EXPECT_EQ(data.OutputLength(), 32u);
  EXPECT_EQ(data.InputLength(), 4u);
}

TEST(HidDescriptor, LongItemsExtendedUsagesAndPushPop) {
  const Bytes descriptor = {
      0xFE, 0x03, 0x10, 0xAA, 0xBB, 0xCC,  // a long item with 3 bytes of data
      0x0B, 0x04, 0x00, 0x00, 0xFF,        // Usage (0xFF00:0004), 4-byte form
      0xA1, 0x01, 0x75, 0x08, 0x95, 0x08,  //   8 x 8 bits
      0xA4,                                //   Push
      0x75, 0x10, 0x95, 0x10, 0x81, 0x02,  //     16 x 16 bits in
      0xB4,                                //   Pop
      0xFE, 0x00, 0x20,                    //   an empty long item
      0x91, 0x02,                          //   8 x 8 bits out again
      0xC0,
  };
  const auto parsed = Parse(descriptor);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->collections.size(), 1u);
  EXPECT_EQ(parsed->collections[0].usagePage, 0xFF00);
  EXPECT_EQ(parsed->collections[0].usage, 4);
  EXPECT_EQ(parsed->collections[0].InputLength(), 32u);
  EXPECT_EQ(parsed->collections[0].OutputLength(), 8u);
}

TEST(HidDescriptor, UnreadableDescriptorsAreRefused) {
  const Bytes cases[] = {
      {0x06, 0x00},                                // item cut off
      {0xFE, 0x04, 0x10, 0x01},                    // long item cut off
      {0xFE},                                      // long item without its header
      {0xC0},                                      // End Collection first
      {0x09, 0x01, 0xA1, 0x01},                    // collection left open
      {0xB4},                                      // Pop without Push
      {0x09, 0x01, 0xA1, 0x01, 0x85, 0x00, 0xC0},  // report ID 0
  };
  for (const Bytes& bytes : cases) EXPECT_FALSE(Parse(bytes)) << bytes.size() << " bytes";
  const auto empty = Parse({});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->collections.empty());
}

// A report of at most 65,535 bytes is read; a longer one, and one whose bit
// count would wrap around, is refused, as are report items outside every
// collection, whose bits would otherwise go missing from a report's length.
TEST(HidDescriptor, ReportLengthsAreBoundedAndEveryReportItemBelongsToACollection) {
  const Bytes longest = {0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x96, 0xFF, 0xFF, 0x91, 0x02, 0xC0};
  const auto parsed = Parse(longest);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->collections.at(0).OutputLength(), 65535u);

  const Bytes refused[] = {
      // 8 x 65,536 bits out: one byte too long.
      {0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x97, 0x00, 0x00, 0x01, 0x00, 0x91, 0x02, 0xC0},
      // Two inputs of 4 x 1 bit and 65,535 x 8 bits under one report ID.
      {0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x75, 0x01, 0x95, 0x04,
       0x81, 0x02, 0x75, 0x08, 0x96, 0xFF, 0xFF, 0x81, 0x02, 0xC0},
      // (2^32-1)^2 + 2 x (2^32-1) bits: 2^64-1, which wraps to a length of 0.
      {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF, 0xFF,
       0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x01, 0x75, 0x02, 0x81, 0x01, 0xC0},
      // An output report after the end of the only collection.
      {0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x02, 0xC0, 0x91, 0x02},
      // Input and feature items before the first collection.
      {0x75, 0x08, 0x95, 0x08, 0x81, 0x02, 0x09, 0x01, 0xA1, 0x01, 0xC0},
      {0x75, 0x08, 0x95, 0x08, 0xB1, 0x02, 0x09, 0x01, 0xA1, 0x01, 0x91, 0x02, 0xC0},
  };
  for (const Bytes& bytes : refused) EXPECT_FALSE(Parse(bytes)) << bytes.size() << " bytes";
}

}  // namespace
}  // namespace qm::usb
