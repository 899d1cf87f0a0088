#pragma once
// The controller of the "Game" scene, in which the whole game is played.

#include "platform/render/Camera.h"
#include "scenes/CSceneBase.h"

class zuSceneGame : public CUtility::Scene::CSceneBase {
public:
    static constexpr std::string_view kTypeName = "zuSceneGame";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Editor values.
    engine::Ref<engine::Camera> _uiCamera;
    engine::Ref<engine::Camera> _gameCamera;

protected:
    engine::Routine init() override;
    engine::Routine sequence() override;
    void release() override {}
};
