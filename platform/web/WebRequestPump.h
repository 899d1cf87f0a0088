#pragma once
// Owns libcurl's multi handle and drives every pending WebRequest. The engine polls the default
// pump once per frame (FramePhase::PollPlatform); tests without an engine call Poll() directly.
// While any request is pending the pump holds an OutsideWait, so the headless loop does not run
// ahead of the wall clock that time-outs are measured on.
//
// Settings read when a request is sent:
//   web.trust_anchor  PEM file of extra trusted certificates for requests without a
//                     certificate handler (the development server's certificate); optional

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_set>

#include "platform/loop/Engine.h"

namespace engine {

class WebRequest;

class WebRequestPump {
public:
    // The process-wide pump that WebRequest::SendWebRequest() uses.
    static WebRequestPump& Default();

    // pollEachFrame: register a PollPlatform frame hook with the engine (the default pump does).
    explicit WebRequestPump(bool pollEachFrame = false);
    ~WebRequestPump();
    WebRequestPump(const WebRequestPump&) = delete;
    WebRequestPump& operator=(const WebRequestPump&) = delete;

    // Advances every transfer without blocking; with waitSeconds > 0, first waits up to that
    // long for network activity (tests; the frame loop never waits here). Requests that ended
    // are marked done before this returns.
    void Poll(double waitSeconds = 0.0);

    std::size_t pendingCount() const { return _pending.size(); }

private:
    friend class WebRequest;
    struct Multi;

    bool add(WebRequest& request);
    void remove(WebRequest& request);
    void updateOutsideWait();

    std::unique_ptr<Multi> _multi;
    std::unordered_set<WebRequest*> _pending;
    std::optional<OutsideWait> _outsideWait;
    std::optional<Engine::HookId> _frameHook;
};

}  // namespace engine
