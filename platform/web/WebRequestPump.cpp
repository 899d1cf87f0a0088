/*
 * Runs web transfers side by side through one curl multi handle, without a thread of its own.
 * add() gives a request's easy handle to curl and lists the request in _pending. Poll() moves the
 * transfers on, reads curl's completion messages and passes each result to the request's finish().
 * remove() takes a request out early, and the destructor does the same for those still listed.
 */
#include "platform/web/WebRequestPump.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/log/Log.h"
#include "platform/web/WebRequest.h"

namespace engine {

namespace {

void InitializeCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            Log::Error("web: libcurl could not be initialised; every request will fail");
        }
    });
}

}  // namespace

struct WebRequestPump::Multi {
    CURLM* handle = nullptr;
    // Runs after the pump's destructor body, so the pending easy handles have already left the
    // multi handle when it is cleaned up.
    ~Multi() {
        if (handle) curl_multi_cleanup(handle);
    }
};

WebRequestPump& WebRequestPump::Default() {
    static WebRequestPump pump(true);
    return pump;
}

WebRequestPump::WebRequestPump(bool pollEachFrame) : _multi(std::make_unique<Multi>()) {
    InitializeCurlOnce();
    _multi->handle = curl_multi_init();
    // Registering here also makes the engine's state outlive this pump at exit.
    if (pollEachFrame) {
        _frameHook = Engine::AddFrameHook(FramePhase::PollPlatform, [this] { Poll(); });
    }
}

WebRequestPump::~WebRequestPump() {
    if (_frameHook) Engine::RemoveFrameHook(*_frameHook);
    // Requests still pending outlive the pump: they end as aborted and forget it.
    const std::vector<WebRequest*> pending(_pending.begin(), _pending.end());
    // Walks the copy because remove() erases from _pending, which would invalidate an iterator
    // into the set.
    for (WebRequest* request : pending) {
        remove(*request);
        request->detach("the web request pump shut down");
    }
    _outsideWait.reset();
}

void WebRequestPump::Poll(double waitSeconds) {
    if (_pending.empty() || !_multi->handle) return;
    CURLM* multi = _multi->handle;
    if (waitSeconds > 0.0) {
        // Capped at a minute, then cut to whole milliseconds: 0.25 gives 250, 90 gives 60000.
        const int ms = static_cast<int>(std::min(waitSeconds, 60.0) * 1000.0);
        curl_multi_poll(multi, nullptr, 0, ms, nullptr);
    }
    int running = 0;
    curl_multi_perform(multi, &running);

    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The handle and result are copied out first, since curl_multi_remove_handle invalidates
        // the message.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        WebRequest* request = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &request);
        curl_multi_remove_handle(multi, easy);
        // The erase doubles as a membership test, so only a request still listed is finished, and
        // it is unlinked from the pump first.
        if (request && _pending.erase(request) > 0) {
            request->_pump = nullptr;
            request->finish(code);
        }
    }
    updateOutsideWait();
}

bool WebRequestPump::add(WebRequest& request) {
    CURL* easy = static_cast<CURL*>(request.curlHandle());
    if (!_multi->handle || !easy) return false;
    if (curl_multi_add_handle(_multi->handle, easy) != CURLM_OK) return false;
    _pending.insert(&request);
    request._pump = this;
    updateOutsideWait();
    return true;
}

void WebRequestPump::remove(WebRequest& request) {
    if (_pending.erase(&request) > 0) {
        if (CURL* easy = static_cast<CURL*>(request.curlHandle())) {
            curl_multi_remove_handle(_multi->handle, easy);
        }
    }
    request._pump = nullptr;
    updateOutsideWait();
}

void WebRequestPump::updateOutsideWait() {
    if (_pending.empty()) {
        _outsideWait.reset();
    } else if (!_outsideWait) {
        // One hold covers any number of pending requests.
        _outsideWait.emplace();
    }
}

}  // namespace engine
