#include "framework/runtime/CachedYield.h"

#include <cmath>
#include <map>

namespace CUtility {

namespace {

struct Caches {
    engine::WaitForEndOfFrame endOfFrame;
    engine::WaitForFixedUpdate physicsStep;
    std::map<float, std::unique_ptr<engine::WaitForSeconds>> seconds;
    std::map<float, std::unique_ptr<engine::WaitForSecondsRealtime>> realtime;
    // Finished waits at the front, waits in use at the back.
    std::list<std::unique_ptr<WaitUntilCustom>> waitUntil;
};

Caches& caches() {
    static Caches c;
    return c;
}

}  // namespace

bool WaitUntilCustom::keepWaiting() {
    if (!predicate) return false;
    if (predicate()) {
        if (onComplete) onComplete();
        return false;
    }
    if (onWait) onWait();
    return true;
}

// The predicate may refer to locals of a routine that is gone: drop it. The wait is free
// for the next WaitUntil once its routine has resumed (or was stopped); reusing it earlier
// would hand a waiting routine someone else's condition.
void WaitUntilCustom::OnWaitEnded() {
    _held = false;
    predicate = nullptr;
    if (onComplete) onComplete();
}

const engine::WaitForEndOfFrame* CachedYield::WaitForEndOfFrame() {
    return &caches().endOfFrame;
}
const engine::WaitForFixedUpdate* CachedYield::WaitForPhysicsStep() {
    return &caches().physicsStep;
}

const engine::WaitForSeconds* CachedYield::WaitForSeconds(float seconds) {
    if (std::isnan(seconds)) return nullptr;  // a NaN key would break the map's order
    auto& cache = caches().seconds;
    if (auto it = cache.find(seconds); it != cache.end()) return it->second.get();
    if (seconds == 0) return nullptr;
    auto [it, inserted] = cache.emplace(seconds, std::make_unique<engine::WaitForSeconds>(seconds));
    return it->second.get();
}

const engine::WaitForSecondsRealtime* CachedYield::WaitForSecondsRealtime(float seconds) {
    if (std::isnan(seconds)) return nullptr;
    auto& cache = caches().realtime;
    if (auto it = cache.find(seconds); it != cache.end()) return it->second.get();
    if (seconds == 0) return nullptr;
    auto [it, inserted] =
        cache.emplace(seconds, std::make_unique<engine::WaitForSecondsRealtime>(seconds));
    return it->second.get();
}

WaitUntilCustom* CachedYield::WaitUntil(std::function<bool()> predicate) {
    auto& pool = caches().waitUntil;
    std::list<std::unique_ptr<WaitUntilCustom>> node;
    if (pool.empty() || pool.front()->held()) {
        node.push_back(std::make_unique<WaitUntilCustom>());
    } else {
        node.splice(node.begin(), pool, pool.begin());
    }
    WaitUntilCustom* wait = node.front().get();
    wait->predicate = std::move(predicate);
    wait->onWait = nullptr;
    wait->_held = true;
    // When the condition holds the node moves to the front, for the next WaitUntil.
    wait->onComplete = [wait] {
        auto& p = caches().waitUntil;
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (it->get() == wait) {
                p.splice(p.begin(), p, it);
                break;
            }
        }
    };
    pool.splice(pool.end(), node);
    return wait;
}

WaitUntilCustom* CachedYield::WaitWhile(std::function<bool()> predicate) {
    return WaitUntil([p = std::move(predicate)] { return !p(); });
}

std::size_t CachedYield::secondsCacheSize() {
    return caches().seconds.size();
}
std::size_t CachedYield::realtimeCacheSize() {
    return caches().realtime.size();
}
std::size_t CachedYield::waitUntilPoolSize() {
    return caches().waitUntil.size();
}
const WaitUntilCustom* CachedYield::waitUntilFront() {
    auto& pool = caches().waitUntil;
    return pool.empty() ? nullptr : pool.front().get();
}

}  // namespace CUtility
