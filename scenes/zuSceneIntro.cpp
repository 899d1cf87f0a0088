#include "scenes/zuSceneIntro.h"

#include "framework/runtime/CachedYield.h"
#include "scenes/CSceneManager.h"

engine::Routine zuSceneIntro::init() {
    co_return;
}

engine::Routine zuSceneIntro::sequence() {
    // Start-up steps (services, server data, sounds, store) join here; the bar is full, then
    // the game scene follows.
    co_yield CUtility::CachedYield::WaitForSeconds(0.3f);
    CUtility::Scene::CSceneManager::LoadSceneAsync("Game", engine::LoadSceneMode::Single, nullptr,
                                                   nullptr);
}
