#pragma once

#include <QString>
#include <coroutine>
#include <exception>
#include <utility>
#include <vector>

#include "device_session.h"

namespace zat::cli {

// A command's work on one port, written as straight code that awaits the device's
// answers (`co_await session.job(DeviceSession::Job::Read)`). It starts when runTasks()
// first resumes it and ends with co_return of its result line; a CommandError (or any
// other exception) that ends it is kept.
class PortTask {
  public:
    struct promise_type {
        QString result;
        std::exception_ptr error;
        PortTask get_return_object() {
            return PortTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_value(QString r) { result = std::move(r); }
        void unhandled_exception() { error = std::current_exception(); }
    };

    PortTask() = default;
    explicit PortTask(std::coroutine_handle<promise_type> h) : handle_(h) {}
    PortTask(PortTask&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    PortTask& operator=(PortTask&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    PortTask(const PortTask&) = delete;
    PortTask& operator=(const PortTask&) = delete;
    ~PortTask() {
        if (handle_) handle_.destroy();
    }

    bool done() const { return !handle_ || handle_.done(); }
    void resume() {
        if (handle_ && !handle_.done()) handle_.resume();
    }
    // The result line; rethrows what ended the task.
    QString result() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
        return handle_ ? handle_.promise().result : QString();
    }

  private:
    std::coroutine_handle<promise_type> handle_;
};

// One task per session, all in the one event loop of the pump: every task runs until it
// awaits a job of its session; whenever a job has settled (its outcome came or its time
// ran out) the task waiting for it goes on. Returns when every task has ended.
void runTasks(EventPump& pump, std::vector<DeviceSession*> sessions, std::vector<PortTask*> tasks);

}  // namespace zat::cli
