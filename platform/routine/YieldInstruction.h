#pragma once
// What a routine can wait on. Wait objects carry no per-routine state, so one object can be
// shared by every routine that waits the same way: the scheduler times each routine from its
// own yield.

namespace engine {

class YieldInstruction {
public:
    enum class Kind { EndOfFrame, FixedUpdate, Seconds, SecondsRealtime, Custom };
    virtual ~YieldInstruction() = default;
    Kind kind() const { return _kind; }

protected:
    explicit YieldInstruction(Kind kind) : _kind(kind) {}

private:
    Kind _kind;
};

// Resumes after the frame has been drawn.
class WaitForEndOfFrame final : public YieldInstruction {
public:
    WaitForEndOfFrame() : YieldInstruction(Kind::EndOfFrame) {}
};

// Resumes after the next fixed-rate step. The loop has no physics; it runs one fixed step per
// frame, so this resumes at the next frame, after Update.
class WaitForFixedUpdate final : public YieldInstruction {
public:
    WaitForFixedUpdate() : YieldInstruction(Kind::FixedUpdate) {}
};

// Game time: scaled by the time scale.
class WaitForSeconds final : public YieldInstruction {
public:
    explicit WaitForSeconds(float seconds) : YieldInstruction(Kind::Seconds), _seconds(seconds) {}
    float seconds() const { return _seconds; }

private:
    float _seconds;
};

// Real time: unaffected by the time scale.
class WaitForSecondsRealtime final : public YieldInstruction {
public:
    explicit WaitForSecondsRealtime(float seconds)
        : YieldInstruction(Kind::SecondsRealtime), _seconds(seconds) {}
    float seconds() const { return _seconds; }

private:
    float _seconds;
};

// Polled once per frame after Update; the routine resumes on the poll that answers false.
class CustomYieldInstruction : public YieldInstruction {
public:
    CustomYieldInstruction() : YieldInstruction(Kind::Custom) {}
    virtual bool keepWaiting() = 0;
    // The routine waiting on this resumed, or was stopped before the wait ended.
    virtual void OnWaitEnded() {}
};

}  // namespace engine
