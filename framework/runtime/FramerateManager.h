#pragma once
// Switches the target frame rate between a running rate and an idle rate, counting the
// parties that currently need the running rate. Calls are to be paired: an Idle without a
// Run makes the count negative and changes nothing.

#include <cstdint>

#include "framework/runtime/CSingleton.h"

namespace CUtility {

class FramerateManager : public CSingleton<FramerateManager> {
public:
    static constexpr std::string_view kTypeName = "CUtility.FramerateManager";

    // Editor values.
    std::int32_t _runFramerate = 60;
    std::int32_t _idleFramerate = 10;

    static void Run();
    static void Idle();
    static std::int32_t runFramerate() { return Instance()->_runFramerate; }
    static std::int32_t idleFramerate() { return Instance()->_idleFramerate; }
    static std::int32_t runCount() { return Instance()->_runCount; }
    // Stores the larger of v and 10; applied at once when it is the rate in force.
    static void set_runFramerate(std::int32_t v);
    static void set_idleFramerate(std::int32_t v);

protected:
    void init() override {}

private:
    std::int32_t _runCount = 0;
};

}  // namespace CUtility
