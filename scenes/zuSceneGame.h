#pragma once
// The controller of the "Game" scene, in which the whole game is played: keeps the interface
// camera at the game camera's zoom and runs the game controller's Init, after which the
// scene's sequence counts as complete (the sign that the game is up).

#include "platform/reactive/Subscription.h"
#include "platform/render/Camera.h"
#include "scenes/CSceneBase.h"

class zuSceneGame : public CUtility::Scene::CSceneBase {
public:
    static constexpr std::string_view kTypeName = "zuSceneGame";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Editor values.
    engine::Ref<engine::Camera> _uiCamera;
    engine::Ref<engine::Camera> _gameCamera;

    // Controls of the scene: the official web page, the game's page in the store.
    void OpenOfficialWeb();
    void OpenReviewApp();

protected:
    engine::Routine init() override;
    engine::Routine sequence() override;
    void release() override {}

private:
    engine::Subscription _cameraWatch;
};
