#include "core/economy/zuGameServices.h"

#include <cmath>

#include "framework/web/CWebWrapper.h"
#include "platform/save/PlayerPrefs.h"

namespace {

// Whole seconds toward zero; a value that is no finite number counts as no time.
std::int64_t wholeSeconds(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15) return 0;
    return static_cast<std::int64_t>(seconds);
}

}  // namespace

std::string zuLocalGameServices::idleNotificationMessage() const {
    return "노예가 수익을 빼돌리기 시작했어요!";
}

std::int64_t zuLocalGameServices::LoadExitSeconds() {
    const double server = CUtility::CWebWrapper::serverTime();
    const double exit = engine::PlayerPrefs::GetDouble("Idle/time", server);
    return wholeSeconds(server - exit);
}

std::int64_t zuLocalGameServices::LoadPauseSeconds() {
    const double paused = engine::PlayerPrefs::GetDouble("Idle/pauseTime", -1.0);
    if (paused < 0) return 0;
    const double now =
        CUtility::CWebWrapper::currentServerTime() - CUtility::CWebWrapper::serverTime();
    return wholeSeconds(now - paused);
}

// Without a server time there is no clock to measure by: storing -1 would make the next start
// count the whole server time as time away.
void zuLocalGameServices::SaveExitSeconds() {
    if (CUtility::CWebWrapper::serverTime() < 0) return;
    engine::PlayerPrefs::SetDouble("Idle/time", CUtility::CWebWrapper::currentServerTime());
}

void zuLocalGameServices::SavePauseSeconds() {
    if (CUtility::CWebWrapper::serverTime() < 0) return;
    const double elapsed =
        CUtility::CWebWrapper::currentServerTime() - CUtility::CWebWrapper::serverTime();
    engine::PlayerPrefs::SetDouble("Idle/pauseTime", elapsed);
}
