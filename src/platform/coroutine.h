// coroutine.h - timed sequences as C++20 coroutines.
//
//   eng::Task fire_permission() {
//     co_await eng::wait_seconds(0.3f);   // scaled time: stops while time scale is 0
//     can_fire = true;
//   }
//   ... start_coroutine(fire_permission());
//
// Awaitables: wait_seconds (scaled), wait_unscaled (real time), next_frame(),
// and another Task (runs it to completion first). A sequence belongs to the
// behaviour that started it: it stops when that behaviour is destroyed or its
// object deactivated, or on stop_coroutine / stop_all_coroutines. Every wait
// lasts at least until the next frame. Frames come from a pool, so starting a
// sequence does not reach the system allocator in steady state.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

enum class WaitKind : uint8_t { none, frame, scaled, unscaled };

namespace detail {
void* task_frame_alloc(size_t n);
void task_frame_free(void* p, size_t n);
}  // namespace detail

class Task {
 public:
  struct promise_type {
    uint32_t root = 0;  // index of the running sequence in the World's table
    std::coroutine_handle<> continuation;
    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    static void* operator new(size_t n) { return detail::task_frame_alloc(n); }
    static void operator delete(void* p, size_t n) { detail::task_frame_free(p, n); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Task() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return bool(h_); }

  // Awaiting a Task inside another runs it to completion first.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() noexcept {}

 private:
  Handle h_;
};

struct WaitAwaiter {
  WaitKind kind;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept;
  void await_resume() noexcept {}
};

inline WaitAwaiter wait_seconds(float s) { return {WaitKind::scaled, s}; }
inline WaitAwaiter wait_unscaled(float s) { return {WaitKind::unscaled, s}; }
inline WaitAwaiter next_frame() { return {WaitKind::frame, 0}; }

}  // namespace eng
