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

// Which passes can do something for a waiting routine: a pass skips the others without
// touching them (their waits cannot be over, and their owners are alive: a component's
// routines are stopped before it dies).
enum class RoutineWake : unsigned char {
    Frame,       // polled or checked at every frame's pass
    EndOfFrame,  // only the end-of-frame pass
    GameTime,    // the frame's pass, once game time reaches `due`
    Always,      // both passes (an owner already dead when its routine started)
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
    struct Entry {
        std::shared_ptr<RoutineTask> task;
        RoutineWake wake = RoutineWake::Always;
        double due = 0;  // RoutineWake::GameTime: before this its wait cannot be over
    };
    bool ready(RoutineTask& task, Phase phase);
    static bool skips(const Entry& entry, Phase phase);
    // Takes what the routine now waits on into its entry, found from `hint` on.
    void noteWait(std::size_t hint, const RoutineTask& task);
    void step(RoutineTask& task);
    void destroyFrames(RoutineTask& task);
    void resume(Phase phase);
    void compact();
    void unindex(const RoutineTask& task);

    // In start order, for resuming; finished ones are dropped after a pass in which any ended.
    std::vector<Entry> _tasks;
    bool _anyFinished = false;
    // The same tasks by owner. The key is never dereferenced: a finished task may outlive its
    // owner here until the next pass.
    std::unordered_map<const Component*, std::vector<std::shared_ptr<RoutineTask>>> _byOwner;
};

}  // namespace engine
