/*
 * Exercises the message bus that carries window posts between processes over Unix sequenced-packet
 * sockets, with quillmarkctl as the other process. Listener starts "quillmarkctl listen" through
 * ChildProcess and waits until "find" succeeds. Tests then post through PostByTitle or
 * "quillmarkctl post" and read each delivered message back as one line of the listener's output.
 * ConnectRaw and AskRaw speak the socket protocol by hand, to check that malformed, crowding or
 * foreign senders lose only their own connection. The last tests pin down request encoding, socket
 * file names and the splitting of title paths.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/bus/bus_protocol.h"
#include "platform/bus/bus_server.h"
#include "platform/bus/message_bus.h"
#include "platform/system/runtime_folder.h"
#include "process_support.h"
#include "window_test_support.h"

namespace qm::test {
namespace {

// Path to the quillmarkctl program, supplied by the build as a macro; every child process in these
// tests runs it.
const std::string kCtl = QUILLMARKCTL_PATH;
constexpr QRect kRect(0, 0, 1, 1);

// Runs quillmarkctl with the given arguments and returns its exit status. The tests below rely on
// 0 for success, 1 for a title that is not found and 2 for a rejected argument.
int Ctl(const std::vector<std::string>& args) {
  std::vector<std::string> argv{kCtl};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv);
}

// A quillmarkctl listener in another process, ready once it can be found.
class Listener {
 public:
  explicit Listener(const std::string& path) : process_({kCtl, "listen", path}) {
    // Polls "find" every 10 ms for at most 5 s. The constructor returns either way, so a listener
    // that never appears shows up later as failed finds or empty reads rather than as a hang.
    QElapsedTimer waited;
    waited.start();
    while (Ctl({"find", path}) != 0 && waited.elapsed() < 5000) usleep(10000);
  }
  std::string ReadLine() { return process_.ReadLine(); }
  pid_t pid() const { return process_.pid(); }
  // Ends the listener with SIGTERM and returns its exit status. ChildProcess::Wait gives -1 if the
  // process dies of the signal, so the tests' expectation of 0 means the listener must exit
  // normally on SIGTERM.
  int Stop() {
    kill(process_.pid(), SIGTERM);
    return process_.Wait();
  }

 private:
  ChildProcess process_;
};

TEST(MessageBus, PostsReachTheWindowOfAnotherProcessInOrder) {
  Listener listener("Quillmark/Quillmark");
  ASSERT_TRUE(WindowExists({u"Quillmark", u"Quillmark"}));
  EXPECT_FALSE(WindowExists({u"Quillmark", u"Other"}));
  // Twenty posts to the child window "Quillmark" inside the top-level "Quillmark", each numbered
  // by lParam so the order can be checked at the other end.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(PostByTitle({u"Quillmark", u"Quillmark"}, 0x0658, 0, i));
  }
  // An empty child title addresses the top-level window itself; lParam -1 comes out at the
  // listener as the full 64-bit all-ones value.
  ASSERT_TRUE(PostByTitle({u"Quillmark", u""}, 0x5401, 1, -1));
  EXPECT_FALSE(PostByTitle({u"Quillmark", u"Other"}, 0x5401)) << "missing child: not posted";
  for (int i = 0; i < 20; ++i) {
    char expected[64];
    // The listener prints the title path, message, wParam and lParam in hex; for i = 10 this
    // expects "Quillmark/Quillmark 0x658 0x0 0xa".
    std::snprintf(expected, sizeof expected, "Quillmark/Quillmark 0x658 0x0 0x%x", i);
    ASSERT_EQ(listener.ReadLine(), expected);
  }
  EXPECT_EQ(listener.ReadLine(), "Quillmark 0x5401 0x1 0xffffffffffffffff");
  EXPECT_EQ(listener.Stop(), 0);
  // Once the listener has exited, its window is no longer found and its socket file is gone from
  // the runtime folder.
  EXPECT_FALSE(WindowExists({u"Quillmark", u""})) << "gone with its process";
  EXPECT_FALSE(std::filesystem::exists(bus::SocketPath(RuntimeFolder(), u"Quillmark")));
}

TEST(MessageBus, AMissingWindowIsNotFound) {
  EXPECT_FALSE(PostByTitle({u"Quillmark_TrayIcon", u""}, WM_USER));
  EXPECT_FALSE(WindowExists({u"Quillmark_TrayIcon", u""}));
  // The same lookups through quillmarkctl exit with 1 for a missing title, while an unparsable
  // message number such as 0x54zz exits with 2 instead.
  EXPECT_EQ(Ctl({"post", "Quillmark_TrayIcon", "0x5401", "1"}), 1);
  EXPECT_EQ(Ctl({"find", "Quillmark_TrayIcon"}), 1);
  EXPECT_EQ(Ctl({"post", "Quillmark_TrayIcon", "0x54zz"}), 2) << "a wrong argument";
}

TEST(MessageBus, OwnWindowsArePostedToWithoutTheBus) {
  RecordingWindow frame, page;
  ASSERT_TRUE(frame.Create(u"Quillmark", WS_POPUP, 0, kRect, nullptr));
  ASSERT_TRUE(page.Create(u"Quillmark", WS_CHILD, 0, kRect, &frame));
  // Windows of this process are found and posted to directly, and the post lands on the child
  // "page", not on the frame.
  ASSERT_TRUE(PostByTitle({u"Quillmark", u"Quillmark"}, 0x0671, 1, 2));
  EXPECT_FALSE(PostByTitle({u"Quillmark", u"Missing"}, 0x0671));
  // Delivery goes through the local event loop, so the post is only visible after RunUntil has
  // turned it.
  ASSERT_TRUE(RunUntil([&] { return !page.Posted().empty(); }));
  EXPECT_EQ(page.Posted()[0], (Received{0x0671, 1, 2}));
  EXPECT_TRUE(frame.Posted().empty());
}

TEST(MessageBus, ABusyReceiverDoesNotHoldUpTheSender) {
  RecordingWindow agent;
  ASSERT_TRUE(agent.Create(u"Quillmark_Agent", WS_POPUP, 0, kRect, nullptr));
  // This thread runs no event loop while the other process posts: the
  // receiver is as busy as an agent in the middle of a download.
  for (int i = 1; i <= 3; ++i) {
    // Each post returns 0 while this thread handles no messages, so a post is accepted without
    // waiting for the window to process it.
    ASSERT_EQ(Ctl({"post", "Quillmark_Agent", "0x658", std::to_string(i)}), 0);
  }
  EXPECT_EQ(Ctl({"find", "Quillmark_Agent"}), 0);
  // Nothing has been handled yet; the three posts wait until RunUntil turns the loop, then arrive
  // in order with wParam 1, 2, 3.
  EXPECT_TRUE(agent.Posted().empty());
  ASSERT_TRUE(RunUntil([&] { return agent.Posted().size() == 3; }));
  for (WPARAM i = 1; i <= 3; ++i) EXPECT_EQ(agent.Posted()[i - 1], (Received{0x658, i, 0}));
}

TEST(MessageBus, AStaleSocketCountsAsNotFoundAndIsRemoved) {
  std::string folder = RuntimeFolder();
  std::string path = bus::SocketPath(folder, u"Quillmark_Stale");
  {
    // A socket file left behind by a process that died without cleaning up.
    int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    // Binding creates the socket file, and closing without listening leaves a file that nothing
    // accepts on.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
  }
  ASSERT_TRUE(std::filesystem::exists(path));
  // The refused connect makes PostByTitle report not found, and it deletes the stale file as well.
  EXPECT_FALSE(PostByTitle({u"Quillmark_Stale", u""}, WM_USER));
  EXPECT_FALSE(std::filesystem::exists(path));

  // A killed listener leaves its socket; the next owner of the title takes over.
  {
    Listener crashed("Quillmark_Stale");
    // SIGKILL gives the listener no chance to remove its socket, so the next Listener has to take
    // the title over from a leftover file.
    kill(crashed.pid(), SIGKILL);
  }
  Listener next("Quillmark_Stale");
  // A bare "7" is the message number; wParam and lParam default to 0, as the output line shows.
  EXPECT_EQ(Ctl({"post", "Quillmark_Stale", "7"}), 0);
  EXPECT_EQ(next.ReadLine(), "Quillmark_Stale 0x7 0x0 0x0");
}

TEST(MessageBus, ASenderFollowsATitleToItsNextOwner) {
  {
    Listener first("Quillmark_Moving");
    ASSERT_TRUE(PostByTitle({u"Quillmark_Moving", u""}, 1));  // keeps a connection open
    EXPECT_EQ(first.ReadLine(), "Quillmark_Moving 0x1 0x0 0x0");
    kill(first.pid(), SIGKILL);
  }
  // The earlier connection was open, yet the post fails once the owner is dead, so the sender does
  // not report success on a dead connection.
  EXPECT_FALSE(PostByTitle({u"Quillmark_Moving", u""}, 2)) << "its owner is gone";
  Listener second("Quillmark_Moving");
  // The new owner receives the post, so the sender reaches the title afresh rather than staying on
  // its old socket.
  ASSERT_TRUE(PostByTitle({u"Quillmark_Moving", u""}, 3));
  EXPECT_EQ(second.ReadLine(), "Quillmark_Moving 0x3 0x0 0x0");
}

TEST(MessageBus, ATitleAlreadyListenedOnByAnotherProcessIsNotTakenOver) {
  Listener first("Quillmark_Once");
  // A second listener on a live title exits with 1, and the first owner keeps the title and still
  // receives posts.
  ChildProcess second({kCtl, "listen", "Quillmark_Once"});
  EXPECT_EQ(second.Wait(), 1);
  EXPECT_EQ(Ctl({"post", "Quillmark_Once", "9"}), 0);
  EXPECT_EQ(first.ReadLine(), "Quillmark_Once 0x9 0x0 0x0");
}

// A connection to a title's socket made by hand, as a foreign sender would.
int ConnectRaw(std::u16string_view title) {
  std::string path = bus::SocketPath(RuntimeFolder(), title);
  // SOCK_SEQPACKET keeps each send as one packet, which is how a request's boundaries reach the
  // receiver.
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies the terminating null too; SocketPath keeps paths shorter than sun_path, as a later test
  // checks.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The receiver's answer to a packet: 0 or 1, or -1 when it closed the
// connection instead (-2 when nothing came at all).
int AskRaw(int fd, const std::string& packet) {
  // An empty packet sends nothing, so the call only observes what the receiver has already done
  // with the connection.
  if (!packet.empty()) send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
  pollfd waiting{fd, POLLIN, 0};
  // Waits up to 2 s. A hang-up also counts as readable, so a closed connection reaches the recv
  // below instead of returning -2.
  if (poll(&waiting, 1, 2000) != 1) return -2;
  char answer = 0;
  // recv returns 0 at end of stream, which maps to -1; a single answer byte of 0 or 1 is returned
  // as is.
  ssize_t got = recv(fd, &answer, 1, MSG_DONTWAIT);
  return got == 1 ? answer : -1;
}

TEST(MessageBus, ARogueSenderLosesOnlyItsOwnConnection) {
  RecordingWindow agent;
  ASSERT_TRUE(agent.Create(u"Quillmark_Agent", WS_POPUP, 0, kRect, nullptr));
  std::string find =
      bus::EncodeRequest({bus::RequestKind::kFind, u"Quillmark_Agent", u"", 0, 0, 0});
  std::string header = find.substr(0, bus::kHeaderSize);
  // Each packet is wrong in its own way: too short, cut off after the header, longer than
  // kMaxRequestSize, or all 0xff bytes at four times that size.
  const std::vector<std::string> malformed = {
      "x",
      header,                                         // titles announced, not sent
      find + std::string(bus::kMaxRequestSize, 'Q'),  // longer than any request
      std::string(bus::kMaxRequestSize * 4, '\xff'),
  };
  for (const std::string& packet : malformed) {
    int fd = ConnectRaw(u"Quillmark_Agent");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(AskRaw(fd, packet), -1) << "closed without an answer";
    close(fd);
  }
  int fresh = ConnectRaw(u"Quillmark_Agent");
  // A find for a window that exists is answered with 1.
  EXPECT_EQ(AskRaw(fresh, find), 1) << "the receiver still answers";
  close(fresh);

  // Senders that never hang up: past the receiver's limit the oldest
  // connection is closed, and the newest are still answered.
  std::vector<int> crowd;
  // 300 connections stay open and each one is answered in turn; the first being closed afterwards
  // shows that the receiver's limit is below this count.
  for (int i = 0; i < 300; ++i) {
    int fd = ConnectRaw(u"Quillmark_Agent");
    ASSERT_GE(fd, 0);
    crowd.push_back(fd);
    ASSERT_EQ(AskRaw(fd, find), 1);
  }
  // The empty packet only checks whether the receiver has hung up on this connection.
  EXPECT_EQ(AskRaw(crowd.front(), ""), -1) << "the oldest connection is closed";
  EXPECT_EQ(AskRaw(crowd.back(), find), 1);
  for (int fd : crowd) close(fd);
}

TEST(MessageBus, ATitleLockHeldForAMomentDoesNotKeepTheNextOwnerOff) {
  // A sender removing a dead owner's socket holds the title's lock briefly.
  std::string lockPath = bus::LockPath(RuntimeFolder(), u"Quillmark_Brief");
  // Holds the title's lock file exclusively and releases it from another thread after 20 ms, while
  // this thread creates the window that needs the same title.
  int held = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::thread releaser([held] {
    usleep(20000);
    close(held);
  });
  RecordingWindow owner;
  // Create succeeds although the lock is held when it starts, and the title is listened on once
  // the lock has been released.
  ASSERT_TRUE(owner.Create(u"Quillmark_Brief", WS_POPUP, 0, kRect, nullptr));
  releaser.join();
  EXPECT_TRUE(bus::Listening(u"Quillmark_Brief"));
}

TEST(MessageBus, PostsFromAnotherUserAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  RecordingWindow agent;
  ASSERT_TRUE(agent.Create(u"Quillmark_Agent", WS_POPUP, 0, kRect, nullptr));
  std::string folder = RuntimeFolder();
  std::string path = bus::SocketPath(folder, u"Quillmark_Agent");
  // Open the way to the socket, so only the peer check stands between.
  std::string base = std::getenv("XDG_RUNTIME_DIR");
  // The directories get 0711 so another user can pass through them without listing, and the socket
  // gets 0666 so connect is allowed.
  ASSERT_EQ(chmod(base.c_str(), 0711), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  std::string packet =
      bus::EncodeRequest({bus::RequestKind::kPost, u"Quillmark_Agent", u"", WM_USER, 1, 2});

  pid_t child = fork();
  if (child == 0) {
    // The group is changed before the user, because setgid is no longer permitted once setuid has
    // given up root. Exit codes 10 to 12 tell the parent which step went wrong.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(11);
    send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
    pollfd waiting{fd, POLLIN, 0};
    poll(&waiting, 1, 2000);
    char answer = 0;
    _exit(recv(fd, &answer, 1, 0) == 1 ? 12 : 0);  // 0: closed without an answer
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The directories are restored before any assertion can end the test early.
  chmod(folder.c_str(), 0700);
  chmod(base.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Runs pending events so that a post that had been accepted anyway would show up in Posted.
  ProcessPending();
  EXPECT_TRUE(agent.Posted().empty());
}

TEST(MessageBus, RequestsAreDecodedStrictly) {
  // Both titles, a wParam of 3 and a negative lParam of -4 must survive encoding and decoding
  // unchanged.
  bus::Request request{bus::RequestKind::kPost, u"Quillmark", u"Quillmark", 0x658, 3, -4};
  std::string packet = bus::EncodeRequest(request);
  auto decoded = bus::DecodeRequest(packet);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->top, u"Quillmark");
  EXPECT_EQ(decoded->child, u"Quillmark");
  EXPECT_EQ(decoded->msg, 0x658u);
  EXPECT_EQ(decoded->wParam, 3u);
  EXPECT_EQ(decoded->lParam, -4);
  // Decoding demands the exact length: one byte short or one byte over both fail.
  EXPECT_FALSE(bus::DecodeRequest(packet.substr(0, packet.size() - 1))) << "short";
  EXPECT_FALSE(bus::DecodeRequest(packet + "x")) << "long";
  std::string badMagic = packet;
  // Flipping the lowest bit of the first byte spoils the magic value the decoder checks.
  badMagic[0] ^= 1;
  EXPECT_FALSE(bus::DecodeRequest(badMagic));
  EXPECT_FALSE(bus::DecodeRequest(bus::EncodeRequest({bus::RequestKind::kFind, u"", u"", 0, 0, 0})))
      << "a top-level title is required";
}

TEST(MessageBus, SocketNamesAreSafeFileNames) {
  std::string folder = "/run/user/1000/quillmark/";
  EXPECT_EQ(bus::SocketPath(folder, u"Quillmark_Agent"), folder + "Quillmark_Agent.sock");
  // The leading dot, the slash and the space are percent-escaped while the second dot stays, so a
  // title cannot name a parent folder or a subfolder.
  EXPECT_EQ(bus::SocketPath(folder, u"../x y"), folder + "%2E.%2Fx%20y.sock");
  std::string longTitle(200, 'Q');
  // A 200-character title would not fit sun_path, so its name is shortened, and it still differs
  // from the name of a 199-character title.
  std::string hashed = bus::SocketPath(folder, std::u16string(longTitle.begin(), longTitle.end()));
  EXPECT_LT(hashed.size(), sizeof(sockaddr_un::sun_path));
  EXPECT_NE(hashed, bus::SocketPath(folder, std::u16string(199, u'Q')));
}

TEST(MessageBus, TitlePathsSplitAtTheFirstSlash) {
  EXPECT_EQ(ParseTitlePath(u"Quillmark").top, u"Quillmark");
  EXPECT_EQ(ParseTitlePath(u"Quillmark").child, u"");
  // Only the first slash splits, so later slashes stay in the child title.
  TitlePath both = ParseTitlePath(u"Quillmark/Quillmark/x");
  EXPECT_EQ(both.top, u"Quillmark");
  EXPECT_EQ(both.child, u"Quillmark/x");
}

}  // namespace
}  // namespace qm::test
