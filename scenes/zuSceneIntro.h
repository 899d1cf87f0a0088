#pragma once
// The controller of the "Intro" scene: the start-up steps behind the loading bar, then the
// switch to "Game".

#include "scenes/CSceneBase.h"

class zuSceneIntro : public CUtility::Scene::CSceneBase {
public:
    static constexpr std::string_view kTypeName = "zuSceneIntro";
    std::string_view fullTypeName() const override { return kTypeName; }

protected:
    engine::Routine init() override;
    engine::Routine sequence() override;
    void release() override {}
};
