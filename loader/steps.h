#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace zat::loader {

// A part of the transfer that may stop at a wait for the device and go on later. Parts
// await each other (`co_await sendBlock(...)`); the innermost wait decides: one that waits
// in place (the window) lets the whole chain run to its end at once, one that stops hands
// the chain back to whoever started it, who resumes it when the device has answered.
template <typename T>
class Steps {
  public:
    struct promise_type {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> continuation;

        Steps get_return_object() {
            return Steps(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                const std::coroutine_handle<> next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        template <typename V>
        void return_value(V&& v) {
            value.emplace(std::forward<V>(v));
        }
        void unhandled_exception() { error = std::current_exception(); }
    };

    explicit Steps(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Steps(Steps&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Steps& operator=(Steps&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;
    ~Steps() {
        if (handle_) handle_.destroy();
    }

    // Awaited by another part: runs this one, and goes on when it has ended.
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
        handle_.promise().continuation = caller;
        return handle_;
    }
    T await_resume() { return result(); }

    // Started by its owner: runs until it ends or stops at a wait.
    void start() { handle_.resume(); }
    bool done() const { return handle_.done(); }
    // The outcome of a part that has ended; rethrows what ended it.
    T result() {
        if (handle_.promise().error) std::rethrow_exception(handle_.promise().error);
        return std::move(*handle_.promise().value);
    }

  private:
    std::coroutine_handle<promise_type> handle_;
};

// Parts with nothing to return give this.
struct Nothing {};

}  // namespace zat::loader
