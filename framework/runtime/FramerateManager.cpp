/*
 * Chooses the engine's target frame rate from a count of parties that need the running rate. Run
 * and Idle touch the engine only when the count leaves 0 or returns to it.
 */
#include "framework/runtime/FramerateManager.h"

#include <algorithm>

#include "platform/loop/Engine.h"

namespace CUtility {

namespace {
constexpr std::int32_t kMinimumFramerate = 10;
}

void FramerateManager::Run() {
    FramerateManager* self = Instance();
    if (self->_runCount++ == 0) engine::Engine::set_targetFrameRate(self->_runFramerate);
}

void FramerateManager::Idle() {
    FramerateManager* self = Instance();
    if (self->_runCount-- == 1) engine::Engine::set_targetFrameRate(self->_idleFramerate);
}

void FramerateManager::set_runFramerate(std::int32_t v) {
    FramerateManager* self = Instance();
    // Raised to the floor before it is stored, so the getter can return more than was passed in.
    self->_runFramerate = std::max(v, kMinimumFramerate);
    if (self->_runCount > 0) engine::Engine::set_targetFrameRate(self->_runFramerate);
}

void FramerateManager::set_idleFramerate(std::int32_t v) {
    FramerateManager* self = Instance();
    self->_idleFramerate = std::max(v, kMinimumFramerate);
    if (self->_runCount == 0) engine::Engine::set_targetFrameRate(self->_idleFramerate);
}

}  // namespace CUtility
