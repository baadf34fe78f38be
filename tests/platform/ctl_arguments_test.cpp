/*
 * Checks ParseArguments, which turns quillmarkctl's command line into a command, a title path and
 * up to three numbers, or into nothing plus a reason in its error argument. The first test covers
 * post with decimal and hex numbers, omitted parameters and the full 64-bit range, plus find and
 * listen. The second lists rejected inputs and checks that control characters from the arguments
 * never reach the error text.
 */
#include "tools/quillmarkctl/ctl_arguments.h"

#include <gtest/gtest.h>

namespace qm::ctl {
namespace {

TEST(CtlArguments, ParsesEachCommand) {
  std::string error;
  auto post = ParseArguments({"post", "Quillmark/Quillmark", "0x658", "0", "2"}, error);
  ASSERT_TRUE(post) << error;
  EXPECT_EQ(post->command, Command::kPost);
  EXPECT_EQ(post->path.top, u"Quillmark");
  EXPECT_EQ(post->path.child, u"Quillmark");
  EXPECT_EQ(post->msg, 0x658u);
  EXPECT_EQ(post->wParam, 0u);
  EXPECT_EQ(post->lParam, 2);

  // With only a message number the child title is empty, and 1617 is read as decimal.
  auto bare = ParseArguments({"post", "Quillmark_Agent", "1617"}, error);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->msg, 1617u);
  EXPECT_EQ(bare->path.child, u"");

  // Full 64-bit values are accepted, and the all-ones lParam reads back as -1 because lParam is
  // signed.
  auto full = ParseArguments({"post", "T", "1", "0xFFFFFFFFFFFFFFFF", "0xffffffffffffffff"}, error);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->wParam, ~WPARAM{0});
  EXPECT_EQ(full->lParam, -1);

  EXPECT_EQ(ParseArguments({"find", "Quillmark_TrayIcon"}, error)->command, Command::kFind);
  EXPECT_EQ(ParseArguments({"listen", "A/B"}, error)->command, Command::kListen);
}

TEST(CtlArguments, RejectsBadInputWithAReason) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"send", "T", "1"},
      {"post", "T"},
      {"post", "T", "1", "2", "3", "4"},
      {"post", "T", "0x100000000"},                // message beyond 32 bits
      {"post", "T", "1", "18446744073709551616"},  // beyond 64 bits
      {"post", "T", "12a"},
      {"post", "T", "0x"},
      {"post", "T", "-1"},
      {"post", "", "1"},
      {"post", "T/", "1"},
      {"find"},
      {"find", "A", "B"},
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(ParseArguments(args, error)) << ::testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
  // The error stays one line whatever the arguments hold.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"post\nfind", "T"}, {"post", "T", "1\n2"}, {"post", "T", "1", "\r\x1b[2J"}}) {
    std::string error;
    EXPECT_FALSE(ParseArguments(args, error));
    EXPECT_EQ(error.find_first_of("\n\r\x1b"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qm::ctl
