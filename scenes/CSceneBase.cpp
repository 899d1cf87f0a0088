#include "scenes/CSceneBase.h"

#include "framework/runtime/CachedYield.h"
#include "framework/runtime/Debug.h"
#include "platform/time/Time.h"
#include "scenes/CRoot.h"
#include "scenes/CSceneManager.h"

namespace CUtility::Scene {

namespace {
constexpr float kStartLimitSeconds = 15;
}

std::string_view CSceneBase::SceneName() const {
    const std::string_view full = SceneFullname();
    const std::size_t header = CRoot::sceneHeader().size();
    return header <= full.size() ? full.substr(header) : std::string_view();
}

void CSceneBase::Start() {
    StartCoroutine(startRoutine());
}

engine::Routine CSceneBase::startRoutine() {
    Debug::LogFormat("{0} : Start", fullTypeName());
    _arguments = CSceneManager::Arguments();
    co_yield StartCoroutine(init());
    _isLoaded = true;
}

engine::Routine CSceneBase::Play(engine::Ref<CSceneBase> controller) {
    if (!controller) co_return;
    if (controller->_routine_playing.isRunning())
        controller->StopCoroutine(controller->_routine_playing);
    controller->_routine_playing = {};
    float limit = kStartLimitSeconds;
    while (controller && !controller->_isLoaded) {
        co_yield CachedYield::WaitForEndOfFrame();
        limit -= engine::Time::unscaledDeltaTime();
        if (limit < 0) {
            if (controller) {
                Debug::LogErrorFormat("{0} : Scene 시작 실패 ({1})", controller->fullTypeName(),
                                      controller->SceneName());
            }
            co_return;
        }
    }
    if (!controller) co_return;
    controller->_routine_playing = controller->StartCoroutine(controller->sequence());
    co_yield controller->_routine_playing;
    // The scene may have ended meanwhile: then its sequence never completed.
    if (controller && !controller->destroyRequested()) controller->_isSequenceComplete = true;
}

void CSceneBase::OnDestroy() {
    Debug::LogFormat("{0} : {1}", fullTypeName(), "OnDestroy");
    release();
}

}  // namespace CUtility::Scene
