#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace zat::exchange {

// A procedure that may stop at a wait and go on later, from a timer of the event loop,
// instead of waiting in place. It starts at once when called. When every wait it meets
// waits in place (the window's exchange), it has run to its end by the time the call
// returns; otherwise whoever arranged the later start resumes it. An exception that ends
// the procedure is kept for rethrowIfFailed().
class Resumable {
  public:
    struct promise_type {
        std::exception_ptr error;
        Resumable get_return_object() {
            return Resumable(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Kept after the end so that the owner can read the outcome.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Resumable() = default;
    explicit Resumable(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Resumable(Resumable&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Resumable& operator=(Resumable&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Resumable(const Resumable&) = delete;
    Resumable& operator=(const Resumable&) = delete;
    ~Resumable() { reset(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Goes on from where it stopped.
    void resume() {
        if (handle_ && !handle_.done()) handle_.resume();
    }
    void rethrowIfFailed() const {
        if (handle_ && handle_.done() && handle_.promise().error)
            std::rethrow_exception(handle_.promise().error);
    }
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

  private:
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace zat::exchange
