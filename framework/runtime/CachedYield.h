#pragma once
// Shared wait objects for routines, so that routines waiting in a loop allocate nothing:
// one object per distinct duration, kept for the whole run, and a pool of condition waits.
// WaitForSeconds(0) and WaitForSecondsRealtime(0) give nullptr: resume at the next frame.
//
// WaitForPhysicsStep resumes after the next fixed-rate step. The loop has no physics and runs
// one fixed step per frame, so it resumes at the next frame after Update; nothing uses it.

#include <cstddef>
#include <functional>
#include <list>
#include <memory>

#include "platform/routine/YieldInstruction.h"

namespace CUtility {

// A condition wait. The routine resumes on the poll that finds the predicate true.
class WaitUntilCustom final : public engine::CustomYieldInstruction {
public:
    std::function<bool()> predicate;
    std::function<void()> onWait;      // each poll that keeps waiting
    std::function<void()> onComplete;  // the poll that finds the condition true

    bool keepWaiting() override;
    void OnWaitEnded() override;
    // Handed out and its routine not yet resumed: not to be reused.
    bool held() const { return _held; }

private:
    friend class CachedYield;
    bool _held = false;
};

class CachedYield {
public:
    static const engine::WaitForEndOfFrame* WaitForEndOfFrame();
    static const engine::WaitForFixedUpdate* WaitForPhysicsStep();
    static const engine::WaitForSeconds* WaitForSeconds(float seconds);
    static const engine::WaitForSecondsRealtime* WaitForSecondsRealtime(float seconds);
    static WaitUntilCustom* WaitUntil(std::function<bool()> predicate);
    static WaitUntilCustom* WaitWhile(std::function<bool()> predicate);

    // Cache sizes, for tests and diagnostics.
    static std::size_t secondsCacheSize();
    static std::size_t realtimeCacheSize();
    static std::size_t waitUntilPoolSize();
    static const WaitUntilCustom* waitUntilFront();
};

}  // namespace CUtility
