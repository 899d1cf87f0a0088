#include "platform/routine/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/Log.h"
#include "platform/object/Component.h"
#include "platform/time/Time.h"

namespace engine {

bool Coroutine::isRunning() const {
    return _task && !_task->finished;
}

bool Coroutine::completed() const {
    return _task && _task->completed;
}

Scheduler::~Scheduler() {
    Clear();
}

namespace {

// Lets go of a yield that will never be waited on: a nested routine that never ran is
// destroyed, a condition wait is told its wait has ended.
void release(Routine::Yielded& yielded) {
    Routine::Yielded gone = std::move(yielded);
    yielded = {};
    if (gone.kind == Routine::Yielded::Kind::Nested && gone.nested) gone.nested.destroy();
    if (gone.kind == Routine::Yielded::Kind::Instruction && gone.instruction &&
        gone.instruction->kind() == YieldInstruction::Kind::Custom) {
        const_cast<CustomYieldInstruction*>(
            static_cast<const CustomYieldInstruction*>(gone.instruction))
            ->OnWaitEnded();
    }
}

// A wait of NaN seconds would never end; like the cached waits, it lasts until the next frame.
bool elapsed(double since, float seconds, long long waitFrame) {
    if (std::isnan(seconds)) return Time::frameCount() > waitFrame;
    return since >= static_cast<double>(seconds);
}

}  // namespace

void Scheduler::destroyFrames(RoutineTask& task) {
    _anyFinished = true;
    release(task.wait);
    // Finished before the frames go: a local's destructor that stops this routine again
    // finds nothing left to destroy.
    task.finished = true;
    auto stack = std::move(task.stack);
    task.stack.clear();
    // Innermost first: a parent's locals may refer to what the child holds. A frame stopped
    // inside its step may still hold what it yielded last.
    while (!stack.empty()) {
        release(stack.back().promise().yielded);
        stack.back().destroy();
        stack.pop_back();
    }
}

Coroutine Scheduler::Start(Component& owner, Routine routine) {
    auto task = std::make_shared<RoutineTask>();
    task->owner = &owner;
    task->ownerControl = owner.control();
    task->stack.push_back(routine.Release());
    if (!task->stack.back()) {
        task->stack.clear();
        task->finished = true;
        return Coroutine(task);
    }
    _tasks.push_back({task});
    _byOwner[&owner].push_back(task);
    const std::size_t index = _tasks.size() - 1;
    step(*task);
    noteWait(index, *task);
    return Coroutine(task);
}

void Scheduler::Stop(const std::shared_ptr<RoutineTask>& task) {
    if (!task || task->finished) return;
    if (task->running) {
        task->stopRequested = true;
        return;
    }
    destroyFrames(*task);
}

void Scheduler::StopAll(const Component& owner) {
    // By index, looked up afresh: destroying frames can run destructors that start routines
    // (on this owner too, and those stop as well) or stop others.
    for (std::size_t i = 0;; ++i) {
        auto it = _byOwner.find(&owner);
        if (it == _byOwner.end() || i >= it->second.size()) break;
        auto task = it->second[i];
        Stop(task);
    }
}

void Scheduler::Clear() {
    auto entries = std::move(_tasks);
    _tasks.clear();
    _byOwner.clear();
    for (auto& entry : entries) {
        const auto& task = entry.task;
        if (!task->running)
            destroyFrames(*task);
        else
            task->stopRequested = true;
    }
}

void Scheduler::step(RoutineTask& task) {
    task.running = true;
    while (!task.stack.empty()) {
        Routine::Handle top = task.stack.back();
        top.resume();
        if (task.stopRequested) break;
        if (top.done()) {
            if (auto error = top.promise().error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    Log::Write(LogLevel::Exception,
                               std::string("routine stopped by an exception: ") + e.what());
                } catch (...) {
                    Log::Write(LogLevel::Exception, "routine stopped by an unknown exception");
                }
                // An exception ends the whole routine, parents included.
                destroyFrames(task);
                break;
            }
            top.destroy();
            task.stack.pop_back();
            if (task.stack.empty() && !task.stopRequested) task.completed = true;
            continue;  // the parent goes on in the same frame
        }
        Routine::Yielded yielded = std::move(top.promise().yielded);
        top.promise().yielded = {};
        if (yielded.kind == Routine::Yielded::Kind::Nested) {
            if (yielded.nested) task.stack.push_back(yielded.nested);
            continue;  // a nested routine starts at once
        }
        if (yielded.kind == Routine::Yielded::Kind::Started &&
            (!yielded.started || yielded.started->finished || yielded.started.get() == &task)) {
            continue;  // nothing to wait for
        }
        task.wait = std::move(yielded);
        const bool realtime = task.wait.instruction && task.wait.instruction->kind() ==
                                                           YieldInstruction::Kind::SecondsRealtime;
        task.waitStart = realtime ? Time::realtimeSinceStartup() : Time::time();
        task.waitFrame = Time::frameCount();
        break;
    }
    task.running = false;
    if (task.stopRequested || task.stack.empty()) destroyFrames(task);
}

bool Scheduler::ready(RoutineTask& task, Phase phase) {
    using Kind = Routine::Yielded::Kind;
    const auto& wait = task.wait;
    if (wait.kind == Kind::Started)
        return phase == Phase::Frame && (!wait.started || wait.started->finished);
    if (wait.kind == Kind::NextFrame)
        return phase == Phase::Frame && Time::frameCount() > task.waitFrame;
    if (wait.kind != Kind::Instruction || !wait.instruction) return phase == Phase::Frame;
    switch (wait.instruction->kind()) {
        case YieldInstruction::Kind::EndOfFrame:
            return phase == Phase::EndOfFrame;
        case YieldInstruction::Kind::FixedUpdate:
            return phase == Phase::Frame && Time::frameCount() > task.waitFrame;
        case YieldInstruction::Kind::Seconds: {
            if (phase != Phase::Frame) return false;
            const auto* w = static_cast<const WaitForSeconds*>(wait.instruction);
            return elapsed(Time::time() - task.waitStart, w->seconds(), task.waitFrame);
        }
        case YieldInstruction::Kind::SecondsRealtime: {
            if (phase != Phase::Frame) return false;
            const auto* w = static_cast<const WaitForSecondsRealtime*>(wait.instruction);
            return elapsed(Time::realtimeSinceStartup() - task.waitStart, w->seconds(),
                           task.waitFrame);
        }
        case YieldInstruction::Kind::Custom: {
            if (phase != Phase::Frame) return false;
            // Shared wait objects are const for routines; polling is the one mutation allowed.
            auto* w = const_cast<CustomYieldInstruction*>(
                static_cast<const CustomYieldInstruction*>(wait.instruction));
            // The poll runs outside code: while it runs the task counts as running, so a stop
            // from inside it (or its owner's destruction) waits until the poll has returned,
            // and a throw ends this routine only, like a throw from the routine itself.
            bool keepWaiting = false;
            bool failed = false;
            task.running = true;
            try {
                keepWaiting = w->keepWaiting();
            } catch (const std::exception& e) {
                Log::Write(LogLevel::Exception,
                           std::string("routine stopped by an exception in its wait: ") + e.what());
                failed = true;
            } catch (...) {
                Log::Write(LogLevel::Exception,
                           "routine stopped by an unknown exception in its wait");
                failed = true;
            }
            task.running = false;
            if (failed || task.stopRequested) {
                destroyFrames(task);
                return false;
            }
            if (keepWaiting) return false;
            task.wait = {};
            w->OnWaitEnded();
            return true;
        }
    }
    return true;
}

void Scheduler::noteWait(std::size_t hint, const RoutineTask& task) {
    // The entry is at `hint` unless a step cleared the list (and maybe refilled it).
    std::size_t i = hint;
    if (i >= _tasks.size() || _tasks[i].task.get() != &task) {
        i = 0;
        while (i < _tasks.size() && _tasks[i].task.get() != &task) ++i;
        if (i == _tasks.size()) return;
    }
    Entry& entry = _tasks[i];
    using Kind = Routine::Yielded::Kind;
    const auto& wait = task.wait;
    entry.wake = RoutineWake::Frame;
    if (task.finished || !task.ownerControl->alive) {
        entry.wake = RoutineWake::Always;
    } else if (wait.kind == Kind::Instruction && wait.instruction) {
        if (wait.instruction->kind() == YieldInstruction::Kind::EndOfFrame) {
            entry.wake = RoutineWake::EndOfFrame;
        } else if (wait.instruction->kind() == YieldInstruction::Kind::Seconds) {
            const float seconds = static_cast<const WaitForSeconds*>(wait.instruction)->seconds();
            if (!std::isnan(seconds)) {
                // ready() asks time - waitStart >= seconds; the sum here may round either
                // way, so the bound sits a little early and ready() decides from there.
                const double at = task.waitStart + static_cast<double>(seconds);
                entry.wake = RoutineWake::GameTime;
                entry.due = at - 1e-9 * (std::abs(task.waitStart) + std::abs(at) + 1);
            }
        }
    }
}

bool Scheduler::skips(const Entry& entry, Phase phase) {
    switch (entry.wake) {
        case RoutineWake::Frame:
            return phase != Phase::Frame;
        case RoutineWake::EndOfFrame:
            return phase != Phase::EndOfFrame;
        case RoutineWake::GameTime:
            return phase != Phase::Frame || Time::time() < entry.due;
        case RoutineWake::Always:
            return false;
    }
    return false;
}

void Scheduler::resume(Phase phase) {
    // Routines started during this pass already ran up to their first wait.
    const std::size_t count = _tasks.size();
    for (std::size_t i = 0; i < count && i < _tasks.size(); ++i) {
        if (skips(_tasks[i], phase)) continue;
        auto task = _tasks[i].task;
        if (task->finished || task->running) continue;
        if (!task->ownerControl->alive) {
            destroyFrames(*task);
            continue;
        }
        if (ready(*task, phase)) {
            step(*task);
            noteWait(i, *task);
        }
    }
    compact();
}

void Scheduler::ResumeFrame() {
    resume(Phase::Frame);
}
void Scheduler::ResumeEndOfFrame() {
    resume(Phase::EndOfFrame);
}

void Scheduler::compact() {
    if (!_anyFinished) return;
    _anyFinished = false;
    std::erase_if(_tasks, [this](const Entry& e) {
        if (!e.task->finished) return false;
        unindex(*e.task);
        return true;
    });
}

void Scheduler::unindex(const RoutineTask& task) {
    auto it = _byOwner.find(task.owner);
    if (it == _byOwner.end()) return;
    std::erase_if(it->second,
                  [&](const std::shared_ptr<RoutineTask>& t) { return t.get() == &task; });
    if (it->second.empty()) _byOwner.erase(it);
}

}  // namespace engine
