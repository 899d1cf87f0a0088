#include "platform/overlay/WindowFrame.h"

#include "platform/loop/Engine.h"
#include "platform/time/Time.h"

namespace engine {

bool RunWindowFrame(bool overlayShowing) {
    if (!Engine::paused()) {
        Engine::RunFrame();
        return true;
    }
    if (!overlayShowing) return false;
    const float scale = Time::timeScale();
    Time::set_timeScale(0);
    Engine::RunFrame();
    // The game may have set its own scale once resumed in this frame; that one stands.
    if (Time::timeScale() == 0) Time::set_timeScale(scale);
    return true;
}

}  // namespace engine
