#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace zat {

// Turns the first Ctrl+C (SIGINT) or SIGTERM into a call of `onInterrupt` from the event loop,
// for a command that runs until it is interrupted and has something to finish first (hang
// up a modem call). The handler runs once: a second signal ends the program as usual. One
// watch at a time; the signals get their usual handling back when it is destroyed.
class InterruptWatch : public QObject {
  public:
    explicit InterruptWatch(std::function<void()> onInterrupt);
    ~InterruptWatch() override;
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

  private:
    std::function<void()> onInterrupt_;
    QSocketNotifier* notifier_ = nullptr;
    bool interrupted_ = false;
};

}  // namespace zat
