/*
 * Tests the Windows-style message layer that Window builds on Qt widgets: posting and sending,
 * timers, lookup by title, destruction, modal loops, geometry, control notifications, input and
 * painting. Most tests record traffic with RecordingWindow and turn the Qt event loop with
 * RunUntil or ProcessPending, since posts and timers are delivered only from there. Small
 * subclasses override windowProc to check values that flow back out of a handler, such as
 * SendMessage's result or a refused WM_CREATE.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <thread>

#include "platform/window/window.h"
#include "window_test_support.h"

namespace qm::test {
namespace {

constexpr QRect kRect(0, 0, 10, 10);

TEST(MessageModel, PostedMessagesArriveInOrderAfterTheCurrentHandler) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create(u"Order", WS_POPUP, 0, kRect, nullptr));
  // lParam is the negated index, so both the order and the sign of the parameters are checked.
  for (WPARAM i = 0; i < 100; ++i) ASSERT_TRUE(window.PostMessage(WM_USER + 1, i, -LPARAM(i)));
  EXPECT_TRUE(window.Posted().empty()) << "a post is never delivered during the call";
  ASSERT_TRUE(RunUntil([&] { return window.Posted().size() == 100; }));
  for (WPARAM i = 0; i < 100; ++i) {
    EXPECT_EQ(window.Posted()[i], (Received{WM_USER + 1, i, -LPARAM(i)}));
  }
}

TEST(MessageModel, SendMessageRunsAtOnceAndReturnsTheHandlersResult) {
  class Answering : public Window {
   protected:
    // Returns wParam + lParam for WM_USER, so the result proves the handler ran with both values:
    // 40 + 2 gives 42.
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
      return msg == WM_USER ? static_cast<LRESULT>(wParam) + lParam : 0;
    }
  } window;
  ASSERT_TRUE(window.Create(u"Send", WS_POPUP, 0, kRect, nullptr));
  EXPECT_EQ(window.SendMessage(WM_USER, 40, 2), 42);
  // SendMessage by handle reaches the same handler: 1 + 1 gives 2.
  EXPECT_EQ(SendMessage(window.handle(), WM_USER, 1, 1), 2);
}

TEST(MessageModel, PostsFromOtherThreadsKeepEachThreadsOrder) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create(u"Threads", WS_POPUP, 0, kRect, nullptr));
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  HWND target = window.handle();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread tags its posts with its index in wParam and a running count in lParam.
    threads.emplace_back([=] {
      for (int i = 0; i < kPerThread; ++i) PostMessage(target, WM_USER, WPARAM(t), i);
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_TRUE(RunUntil([&] { return window.Posted().size() == kThreads * kPerThread; }));
  // next holds the count expected from each thread. Threads may interleave freely, but within one
  // thread lParam must run 0, 1, 2 and so on without gaps.
  std::vector<LPARAM> next(kThreads, 0);
  for (const Received& r : window.Posted()) {
    ASSERT_EQ(r.lParam, next[r.wParam]) << "thread " << r.wParam;
    ++next[r.wParam];
  }
}

TEST(MessageModel, PostToAGoneWindowFailsAndPendingPostsAreDropped) {
  auto window = std::make_unique<RecordingWindow>();
  ASSERT_TRUE(window->Create(u"Gone", WS_POPUP, 0, kRect, nullptr));
  HWND handle = window->handle();
  ASSERT_TRUE(window->PostMessage(WM_USER));
  window.reset();  // destroyed with a message still queued
  // Turning the loop runs whatever was still queued for the destroyed window. Afterwards the
  // handle no longer works for posting or lookup, and sending to it yields 0.
  ProcessPending();
  EXPECT_FALSE(PostMessage(handle, WM_USER));
  EXPECT_EQ(Window::FromHandle(handle), nullptr);
  EXPECT_EQ(SendMessage(handle, WM_USER), 0);
}

TEST(MessageModel, TimersDeliverTheirIdUntilKilled) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create(u"Timers", WS_POPUP, 0, kRect, nullptr));
  int fastTicks = 0;
  window.onMessage = [&](UINT msg, WPARAM id, LPARAM) {
    if (msg != WM_TIMER) return;
    if (id == 0x1001) ++fastTicks;
    if (id == 0x0689) window.KillTimer(0x0689);  // stops itself at its first expiry
  };
  // Both timers fire every 1 ms. The loop runs until the fast one has ticked three times, by which
  // point 0x0689 has expired and killed itself.
  ASSERT_TRUE(window.SetTimer(0x1001, 1));
  ASSERT_TRUE(window.SetTimer(0x0689, 1));
  ASSERT_TRUE(RunUntil([&] { return fastTicks >= 3; }));
  EXPECT_FALSE(window.HasTimer(0x0689));
  ASSERT_TRUE(window.KillTimer(0x1001));
  // Killing a timer that is already killed reports false.
  EXPECT_FALSE(window.KillTimer(0x1001));
  std::size_t count = window.Posted().size();
  // Waits 30 ms, many intervals of the timer, so any tick still pending after KillTimer would have
  // arrived.
  QEventLoop settle;
  QTimer::singleShot(30, &settle, &QEventLoop::quit);
  settle.exec();
  EXPECT_EQ(window.Posted().size(), count) << "no WM_TIMER after KillTimer";
  int guardTicks = 0;
  // The self-killing timer appears in Posted exactly once.
  for (const Received& r : window.Posted()) guardTicks += r.wParam == 0x0689;
  EXPECT_EQ(guardTicks, 1);
}

TEST(MessageModel, DestroyingAWindowEndsItsTimers) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create(u"TimerEnd", WS_POPUP, 0, kRect, nullptr));
  window.SetTimer(7, 1);
  window.onMessage = [&](UINT msg, WPARAM, LPARAM) {
    if (msg == WM_TIMER) window.DestroyWindow();  // from inside its own WM_TIMER
  };
  ASSERT_TRUE(RunUntil([&] { return !window.exists(); }));
  // Runs remaining events so that a tick queued before the destroy would be counted too.
  ProcessPending();
  int ticks = 0;
  // received holds every handled message, so exactly one WM_TIMER shows that destroying the window
  // stopped its timer.
  for (const Received& r : window.received) ticks += r.msg == WM_TIMER;
  EXPECT_EQ(ticks, 1);
}

TEST(MessageModel, TopLevelWindowsAreFoundByTitleAndChildrenInsideThem) {
  RecordingWindow frame, page, other, nested;
  ASSERT_TRUE(frame.Create(u"Quillmark", WS_POPUP, 0, kRect, nullptr));
  ASSERT_TRUE(other.Create(u"Panel", WS_CHILD, 0, kRect, &frame));
  // nested shares the title "Quillmark" but is a grandchild of frame, one level under other.
  ASSERT_TRUE(nested.Create(u"Quillmark", WS_CHILD, 0, kRect, &other));
  ASSERT_TRUE(page.Create(u"Quillmark", WS_CHILD, 0, kRect, &frame));

  EXPECT_EQ(FindWindow(u"Quillmark"), frame.handle()) << "children are not top-level";
  EXPECT_EQ(FindWindow(u"Panel"), kNoWindow);
  EXPECT_EQ(FindChildWindow(frame.handle(), u"Quillmark"), page.handle())
      << "a direct child wins over a grandchild";
  EXPECT_EQ(FindChildWindow(frame.handle(), u"Missing"), kNoWindow);
  EXPECT_EQ(page.GetParent(), &frame);

  // With the direct child gone, the search finds the grandchild, so FindChildWindow looks below
  // direct children too.
  page.DestroyWindow();
  EXPECT_EQ(FindChildWindow(frame.handle(), u"Quillmark"), nested.handle());
  // A rename takes effect in lookup at once: the old title no longer finds the frame.
  frame.SetWindowText(u"Renamed");
  EXPECT_EQ(FindWindow(u"Quillmark"), kNoWindow);
  EXPECT_EQ(FindWindow(u"Renamed"), frame.handle());
}

TEST(MessageModel, DestroySendsWmDestroyToTheParentFirstThenToEveryDependent) {
  std::vector<std::string> order;
  struct Named : RecordingWindow {};
  Named parent, child, owned;
  ASSERT_TRUE(parent.Create(u"Parent", WS_POPUP, 0, kRect, nullptr));
  ASSERT_TRUE(child.Create(u"Child", WS_CHILD, 0, kRect, &parent));
  // owned is a popup that has parent as its owner, not a WS_CHILD.
  ASSERT_TRUE(owned.Create(u"Owned", WS_POPUP, 0, kRect, &parent));
  parent.onMessage = [&](UINT m, WPARAM, LPARAM) {
    if (m == WM_DESTROY) order.push_back("parent");
  };
  child.onMessage = [&](UINT m, WPARAM, LPARAM) {
    if (m == WM_DESTROY) order.push_back("child");
  };
  owned.onMessage = [&](UINT m, WPARAM, LPARAM) {
    if (m == WM_DESTROY) order.push_back("owned");
  };
  ASSERT_TRUE(parent.DestroyWindow());
  EXPECT_EQ(order, (std::vector<std::string>{"parent", "owned", "child"}));
  EXPECT_FALSE(child.exists());
  EXPECT_FALSE(owned.exists());
  EXPECT_EQ(FindWindow(u"Owned"), kNoWindow);
  EXPECT_FALSE(parent.DestroyWindow()) << "a second destroy does nothing";
}

TEST(MessageModel, CreateFailsWhenWmCreateAnswersMinusOne) {
  class Refusing : public Window {
   protected:
    // Answering -1 to WM_CREATE makes Create fail and leaves no window behind under that title.
    LRESULT windowProc(UINT msg, WPARAM, LPARAM) override { return msg == WM_CREATE ? -1 : 0; }
  } window;
  EXPECT_FALSE(window.Create(u"Refusing", WS_POPUP, 0, kRect, nullptr));
  EXPECT_FALSE(window.exists());
  EXPECT_EQ(FindWindow(u"Refusing"), kNoWindow);
  RecordingWindow orphan;
  EXPECT_FALSE(orphan.Create(u"Orphan", WS_CHILD, 0, kRect, nullptr)) << "a child needs a parent";
}

TEST(MessageModel, WmCloseDestroysByDefaultAndTheMainWindowEndsTheLoop) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create(u"Main", WS_POPUP, 0, kRect, nullptr));
  // Marking the window as main makes its destruction end the application loop with 0, which is
  // what exec returns below.
  SetMainWindow(&window);
  // WM_CLOSE reaches the default handling, which destroys the window.
  window.PostMessage(WM_CLOSE);
  QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });  // a failing test ends
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_FALSE(window.exists());
}

TEST(MessageModel, ModalLoopReturnsTheResultOfEndModal) {
  RecordingWindow dialog;
  ASSERT_TRUE(dialog.Create(u"Dialog", WS_POPUP, 0, kRect, nullptr));
  dialog.onMessage = [&](UINT msg, WPARAM wParam, LPARAM) {
    // EndModal makes RunModal return the given value; the post is queued before RunModal, so it is
    // handled inside the modal loop.
    if (msg == WM_USER) dialog.EndModal(static_cast<int>(wParam));
  };
  dialog.PostMessage(WM_USER, IDOK);
  EXPECT_EQ(dialog.RunModal(), IDOK);
  // Ending the modal loop also hides the dialog.
  EXPECT_FALSE(dialog.IsWindowVisible());
  dialog.PostMessage(WM_CLOSE);
  EXPECT_EQ(dialog.RunModal(), IDCANCEL) << "destroyed while modal";
}

TEST(MessageModel, GeometryRegionAndStateReachTheWidget) {
  RecordingWindow parent, child;
  ASSERT_TRUE(parent.Create(u"Geometry", WS_POPUP, 0, QRect(100, 50, 200, 100), nullptr));
  ASSERT_TRUE(child.Create(u"", WS_CHILD | WS_VISIBLE, 0, QRect(10, 20, 30, 40), &parent));
  RecordingWindow hidden;
  ASSERT_TRUE(hidden.Create(u"", WS_CHILD, 0, QRect(0, 0, 5, 5), &parent));
  parent.ShowWindow(true);
  EXPECT_TRUE(child.IsWindowVisible());
  EXPECT_FALSE(hidden.IsWindowVisible()) << "a child without WS_VISIBLE stays hidden";
  EXPECT_EQ(child.GetClientRect(), QRect(0, 0, 30, 40));
  // The client rect starts at 0,0 with the window's size. The child sits at (10,20) in the parent,
  // so its client point (1,1) is the parent's client point (11,21).
  EXPECT_EQ(child.ClientToScreen(QPoint(1, 1)), parent.ClientToScreen(QPoint(11, 21)));
  child.MoveWindow(QRect(5, 6, 7, 8));
  EXPECT_EQ(child.widget()->geometry(), QRect(5, 6, 7, 8));
  QRegion outline(QRect(0, 0, 4, 4));
  child.SetWindowRgn(outline);
  EXPECT_EQ(child.GetWindowRgn(), outline);
  child.EnableWindow(false);
  EXPECT_FALSE(child.IsWindowEnabled());
  // Disabling the window sends it WM_ENABLE with wParam 0.
  EXPECT_NE(std::find(child.received.begin(), child.received.end(), Received{WM_ENABLE, 0, 0}),
            child.received.end());
  child.SetCapture();
  EXPECT_EQ(Window::GetCapture(), child.handle());
  child.DestroyWindow();
  EXPECT_EQ(Window::GetCapture(), kNoWindow) << "a destroyed window loses the capture";
}

TEST(MessageModel, ControlsNotifyTheirParentWithTheirNumberAndHandle) {
  RecordingWindow dialog, button;
  ASSERT_TRUE(dialog.Create(u"Dialog", WS_POPUP, 0, kRect, nullptr));
  ASSERT_TRUE(button.Create(u"", WS_CHILD, 0, kRect, &dialog));
  // The control number is what GetDlgItem looks up and what goes into the low word of WM_COMMAND's
  // wParam.
  button.SetDlgCtrlID(1001);
  EXPECT_EQ(dialog.GetDlgItem(1001), &button);
  EXPECT_EQ(dialog.GetDlgItem(1002), nullptr);
  // The notification is delivered at once: the WM_COMMAND is already in the dialog's received
  // list, with the code in the high word and the button's handle in lParam.
  button.NotifyParent(0x0470);
  ASSERT_FALSE(dialog.received.empty());
  EXPECT_EQ(dialog.received.back(),
            (Received{WM_COMMAND, MAKEWPARAM(1001, 0x0470), HandleToLParam(button.handle())}));
  // The handle converts back from lParam to the same Window object.
  EXPECT_EQ(Window::FromHandle(HandleFromLParam(dialog.received.back().lParam)), &button);
}

// Pre-translate hook that records every message it sees and returns true for a key-down with
// wParam 0x1B, which is how Escape arrives here; returning true keeps the message from the window.
bool SwallowEscape(const MSG& msg, void* context) {
  static_cast<std::vector<MSG>*>(context)->push_back(msg);
  return msg.message == WM_KEYDOWN && msg.wParam == 0x1B;
}

TEST(MessageModel, InputAndPaintingArriveAsMessages) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create(u"Input", WS_POPUP | WS_VISIBLE, 0, QRect(0, 0, 40, 30), nullptr));
  QWidget* widget = window.widget();

  // A left press with Shift at (3,4) becomes WM_LBUTTONDOWN, with the button and Shift flags in
  // wParam and the point packed into lParam.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), widget->mapToGlobal(QPointF(3, 4)),
                    Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(widget, &press);
  EXPECT_EQ(window.received.back(),
            (Received{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(3, 4)}));

  std::vector<MSG> seen;
  // The hook sees both key presses before the window does, and the one it swallows never reaches
  // the handler.
  SetPreTranslateHook(SwallowEscape, &seen);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &escape);
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(widget, &a);
  SetPreTranslateHook(nullptr, nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].hwnd, window.handle());
  std::vector<Received> keys;
  for (const Received& r : window.received) {
    if (r.msg == WM_KEYDOWN || r.msg == WM_CHAR) keys.push_back(r);
  }
  // The "a" key arrives as WM_KEYDOWN with key code 'A' and then as WM_CHAR 'a', with lParam 1 in
  // both.
  EXPECT_EQ(keys, (std::vector<Received>{{WM_KEYDOWN, 'A', 1}, {WM_CHAR, 'a', 1}}))
      << "the hook swallowed Escape";

  class Painting : public Window {
   protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
      // Draws a red 4x4 square at the origin when a painter is available, then falls back to the
      // default handling.
      if (msg == WM_PAINT && painter() != nullptr) painter()->fillRect(0, 0, 4, 4, Qt::red);
      return DefWindowProc(msg, wParam, lParam);
    }
  } painted;
  ASSERT_TRUE(painted.Create(u"Paint", WS_POPUP, 0, QRect(0, 0, 8, 8), nullptr));
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Rendering the widget into the white image runs WM_PAINT; pixel (1,1) lies inside the red
  // square and (6,6) outside it.
  painted.widget()->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(6, 6), QColor(Qt::white));
}

}  // namespace
}  // namespace qm::test
