/*
 * Applies the application-wide settings and sends the game to its first scene. init() keeps the
 * clear camera alive across scene loads; Start() then seeds the random generator from the local
 * clock, pushes the editor values to the engine and asks CSceneManager for the start scene.
 */
#include "scenes/CRoot.h"

#include <chrono>
#include <ctime>

#include "platform/app/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "platform/time/Clock.h"
#include "platform/time/Time.h"
#include "scenes/CSceneManager.h"

namespace CUtility::Scene {

namespace {

// Local time in ticks of 100 ns since 0001-01-01 00:00:00.
std::int64_t LocalTicks() {
    const double wall = engine::Clock::WallNow();
    const std::time_t seconds = static_cast<std::time_t>(wall);
    std::tm local{};
    localtime_r(&seconds, &local);
    constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
    const std::int64_t offset = static_cast<std::int64_t>(local.tm_gmtoff);
    // tm_gmtoff is in seconds, so it is added before scaling to ticks: an offset of 32400 adds
    // 324000000000.
    return kUnixEpochTicks + static_cast<std::int64_t>((wall + static_cast<double>(offset)) * 1e7);
}

}  // namespace

float CRoot::timeScale() {
    return engine::Time::timeScale();
}
void CRoot::set_timeScale(float scale) {
    engine::Time::set_timeScale(scale);
}

void CRoot::init() {
    if (engine::Camera* camera = _clearCamera.get())
        engine::GameObject::DontDestroyOnLoad(&camera->gameObject());
}

void CRoot::Start() {
    // Keeps the low 32 bits of the tick count, the part that changes fastest, as the seed.
    engine::Random::InitState(static_cast<std::uint32_t>(LocalTicks() & 0xFFFFFFFFLL));
    engine::Screen::set_runInBackground(_runInBackground);
    engine::Screen::set_sleepTimeout(_sleepTimeout ? engine::Screen::kSystemSetting
                                                   : engine::Screen::kNeverSleep);
    engine::Engine::set_targetFrameRate(_targetFps);
    CSceneManager::LoadSceneAsync(_startScene, engine::LoadSceneMode::Single, nullptr, nullptr);
}

}  // namespace CUtility::Scene
