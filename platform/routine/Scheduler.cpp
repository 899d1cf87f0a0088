#include "platform/routine/Scheduler.h"

#include <algorithm>
#include <string>

#include "platform/log/Log.h"
#include "platform/object/Component.h"
#include "platform/time/Time.h"

namespace engine {

bool Coroutine::isRunning() const {
    return _task && !_task->finished;
}

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::destroyFrames(RoutineTask& task) {
    if (task.wait.kind == Routine::Yielded::Kind::Instruction && task.wait.instruction &&
        task.wait.instruction->kind() == YieldInstruction::Kind::Custom) {
        const_cast<CustomYieldInstruction*>(
            static_cast<const CustomYieldInstruction*>(task.wait.instruction))
            ->OnWaitEnded();
    }
    task.wait = {};
    // Finished before the frames go: a local's destructor that stops this routine again
    // finds nothing left to destroy.
    task.finished = true;
    auto stack = std::move(task.stack);
    task.stack.clear();
    // Innermost first: a parent's locals may refer to what the child holds.
    while (!stack.empty()) {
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
    _tasks.push_back(task);
    step(*task);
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
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        // Copy: destroying frames can run destructors that start or stop other routines.
        auto task = _tasks[i];
        if (task->owner == &owner) Stop(task);
    }
}

void Scheduler::Clear() {
    auto tasks = std::move(_tasks);
    _tasks.clear();
    for (auto& task : tasks) {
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
            return Time::time() - task.waitStart >= static_cast<double>(w->seconds());
        }
        case YieldInstruction::Kind::SecondsRealtime: {
            if (phase != Phase::Frame) return false;
            const auto* w = static_cast<const WaitForSecondsRealtime*>(wait.instruction);
            return Time::realtimeSinceStartup() - task.waitStart >=
                   static_cast<double>(w->seconds());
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

void Scheduler::resume(Phase phase) {
    // Routines started during this pass already ran up to their first wait.
    const std::size_t count = _tasks.size();
    for (std::size_t i = 0; i < count && i < _tasks.size(); ++i) {
        auto task = _tasks[i];
        if (task->finished || task->running) continue;
        if (!task->ownerControl->alive) {
            destroyFrames(*task);
            continue;
        }
        if (ready(*task, phase)) step(*task);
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
    std::erase_if(_tasks, [](const std::shared_ptr<RoutineTask>& t) { return t->finished; });
}

}  // namespace engine
