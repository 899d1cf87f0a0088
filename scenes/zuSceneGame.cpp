/*
 * Runs the game scene's startup stages and opens its outside pages. init brings up the debug views
 * and ties the UI camera's size to the game camera's; sequence then waits on zuGame's Init.
 * CSceneBase::Play starts sequence only after init has ended, so the size watch is set up before
 * the game's own start.
 */
#include "scenes/zuSceneGame.h"

#include "core/economy/zuGame.h"
#include "framework/runtime/CFpsDisplay.h"
#include "framework/runtime/Debug.h"
#include "framework/web/CWebWrapper.h"
#include "platform/app/Application.h"
#include "platform/reactive/EveryValueChanged.h"
#include "platform/services/StoreReview.h"
#include "ui/presentation/StickDebugView.h"

engine::Routine zuSceneGame::init() {
    // Debug views asked for by settings (debug.fps, debug.stick); nothing otherwise.
    CUtility::CFpsDisplay::ShowIfEnabled();
    CUtility::Presentation::StickDebugView::BuildIfEnabled();
    engine::Camera* game = _gameCamera.get();
    // Without a game camera init still ends normally, so the scene counts as loaded, just with no
    // size watch.
    if (!game) co_return;
    _cameraWatch = engine::ObserveEveryValueChanged(
        *game, [](const engine::Camera& c) { return c.orthographicSize; },
        [ui = _uiCamera](float size) {
            // Looked up at each change, so a missing UI camera is skipped.
            if (engine::Camera* camera = ui.get()) camera->orthographicSize = size;
        });
    co_return;
}

engine::Routine zuSceneGame::sequence() {
    // The controller of this scene (the layout placed it); Instance makes one otherwise.
    co_yield zuGame::Instance()->Init();
}

void zuSceneGame::OpenOfficialWeb() {
    const std::string& address = CUtility::CWebWrapper::urlOfficialPage();
    if (address.empty()) {
        CUtility::Debug::LogWarningFormat("{0} : {1}", kTypeName, "No official page is set");
        return;
    }
    engine::Application::OpenURL(address);
}

void zuSceneGame::OpenReviewApp() {
    engine::Application::OpenURL(engine::StoreReview::StorePageAddress());
}
