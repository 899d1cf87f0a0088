#pragma once
// Frame-driven routines as C++20 coroutines.
//
//   engine::Routine Blink(Label& label) {
//       for (;;) {
//           co_yield CUtility::CachedYield::WaitForSeconds(0.5f);  // a YieldInstruction*
//           co_yield nullptr;                                     // the next frame
//           co_yield Fade(label);                                 // a nested routine, run to its
//           end co_yield someStartedCoroutine;                        // a routine started
//           elsewhere
//       }
//   }
//
// A Routine owns its coroutine frame until Component::StartCoroutine hands it to the
// scheduler, which owns it from then on. A routine does nothing until started.
//
// g++ 12 destroys the temporaries of a co_yield operand twice when a lambda in it captures a
// value with a destructor (a shared_ptr, a string) by value. Build such a wait or routine in a
// named local first:
//   engine::Routine loading = Load(path, [keep](auto asset) { ... });
//   co_yield std::move(loading);

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "platform/routine/YieldInstruction.h"

namespace engine {

struct RoutineTask;

// A handle to a started routine: tells whether it still runs, and can be waited for. A wait for
// it also ends when it is stopped (or its owner goes); completed() tells the two apart.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<RoutineTask> task) : _task(std::move(task)) {}
    bool isRunning() const;
    // Ran to its end: not stopped, not ended by an exception or by its owner's end.
    bool completed() const;
    explicit operator bool() const { return isRunning(); }
    const std::shared_ptr<RoutineTask>& task() const { return _task; }

private:
    std::shared_ptr<RoutineTask> _task;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // What the routine last yielded.
    struct Yielded {
        enum class Kind { NextFrame, Instruction, Nested, Started } kind = Kind::NextFrame;
        const YieldInstruction* instruction = nullptr;
        Handle nested{};
        std::shared_ptr<RoutineTask> started;
    };

    struct promise_type {
        Yielded yielded;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always yield_value(std::nullptr_t) {
            yielded = {};
            return {};
        }
        std::suspend_always yield_value(const YieldInstruction* instruction) {
            yielded = {};
            if (instruction) {
                yielded.kind = Yielded::Kind::Instruction;
                yielded.instruction = instruction;
            }
            return {};
        }
        std::suspend_always yield_value(Routine nested) {
            yielded = {};
            yielded.kind = Yielded::Kind::Nested;
            yielded.nested = nested.Release();
            return {};
        }
        std::suspend_always yield_value(const Coroutine& started) {
            yielded = {};
            yielded.kind = Yielded::Kind::Started;
            yielded.started = started.task();
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle{};
};

}  // namespace engine
