#pragma once
// Owns the started routines and resumes each one when its wait is satisfied.
// Routines are indexed by owner component, so stopping an owner's routines costs only those;
// destroying or deactivating the owner destroys their frames (locals' destructors run, nothing
// resumes afterwards). Stopping a routine from inside itself takes effect once it has
// suspended, and whatever it yielded on the way is released with it.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/object/Object.h"
#include "platform/routine/Routine.h"

namespace engine {

class Component;

struct RoutineTask {
    Component* owner = nullptr;
    std::shared_ptr<ObjectControl> ownerControl;
    std::vector<Routine::Handle> stack;  // the started routine, then nested ones; top runs
    Routine::Yielded wait;               // what the top routine waits for
    double waitStart = 0;                // game or real time of the yield
    long long waitFrame = 0;             // frame of the yield
    bool running = false;
    bool stopRequested = false;
    bool finished = false;   // ended, one way or another
    bool completed = false;  // ended by running to its end: not stopped, not thrown out
};

class Scheduler {
public:
    ~Scheduler();

    Coroutine Start(Component& owner, Routine routine);
    void Stop(const std::shared_ptr<RoutineTask>& task);
    void StopAll(const Component& owner);
    // Every routine, for tear-down.
    void Clear();

    // After Update: routines waiting for the next frame, seconds, conditions or other routines.
    void ResumeFrame();
    // After drawing: routines waiting for the end of the frame.
    void ResumeEndOfFrame();

    std::size_t count() const { return _tasks.size(); }

private:
    enum class Phase { Frame, EndOfFrame };
    bool ready(RoutineTask& task, Phase phase);
    void step(RoutineTask& task);
    void destroyFrames(RoutineTask& task);
    void resume(Phase phase);
    void compact();
    void unindex(const RoutineTask& task);

    // In start order, for resuming; finished ones are dropped once per pass.
    std::vector<std::shared_ptr<RoutineTask>> _tasks;
    // The same tasks by owner. The key is never dereferenced: a finished task may outlive its
    // owner here until the next pass.
    std::unordered_map<const Component*, std::vector<std::shared_ptr<RoutineTask>>> _byOwner;
};

}  // namespace engine
