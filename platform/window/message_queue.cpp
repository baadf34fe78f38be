/*
 * Carries posted window messages to the user-interface thread as Qt events. Post wraps a message
 * in a PostedMessage addressed to the one Dispatcher, and Dispatcher::event hands it to
 * DeliverMessage, which looks the window up again. PostQuit goes through the same object, so the
 * quit comes after every message posted before it. Post fails until EnsureDispatcher has run.
 */
#include "platform/window/message_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <atomic>

#include "platform/window/window_registry.h"

namespace qm {
void DeliverMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
}

namespace qm::queue {
namespace {

// Registered once during static initialisation, so the two event types differ from Qt's own and
// from each other.
const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kQuit = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessage : QEvent {
  PostedMessage(HWND h, UINT m, WPARAM w, LPARAM l)
      : QEvent(kPostedMessage), hwnd(h), msg(m), wParam(w), lParam(l) {}
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

struct QuitRequest : QEvent {
  explicit QuitRequest(int code) : QEvent(kQuit), exitCode(code) {}
  int exitCode;
};

// Qt delivers the events posted to one object in the order they were posted,
// from whichever thread they came; that order is the message order.
class Dispatcher : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == kPostedMessage) {
      auto* m = static_cast<PostedMessage*>(e);
      DeliverMessage(m->hwnd, m->msg, m->wParam, m->lParam);
      return true;
    }
    if (e->type() == kQuit) {
      QCoreApplication::exit(static_cast<QuitRequest*>(e)->exitCode);
      return true;
    }
    return QObject::event(e);
  }
};

std::atomic<Dispatcher*> dispatcher{nullptr};

}  // namespace

void EnsureDispatcher() {
  if (dispatcher.load() != nullptr) return;
  auto* created = new Dispatcher;  // lives as long as the process
  if (QCoreApplication::instance() != nullptr) {
    // Moving the dispatcher to the application's thread makes Qt run event() there, whichever
    // thread posts.
    created->moveToThread(QCoreApplication::instance()->thread());
  }
  dispatcher.store(created);
}

bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Dispatcher* target = dispatcher.load();
  // The window is checked when the message is posted; DeliverMessage checks again at delivery and
  // drops the message if the window is gone by then.
  if (target == nullptr || !registry::Exists(hwnd)) return false;
  QCoreApplication::postEvent(target, new PostedMessage(hwnd, msg, wParam, lParam));
  return true;
}

void PostQuit(int exitCode) {
  EnsureDispatcher();
  // Calling EnsureDispatcher here lets a quit be posted even before any window exists.
  QCoreApplication::postEvent(dispatcher.load(), new QuitRequest(exitCode));
}

}  // namespace qm::queue
