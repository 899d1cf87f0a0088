#pragma once
// The controller of the "Intro" scene: the start-up steps behind the loading bar, then the
// switch to "Game".
//
//   step  bar          what
//   1     0 - 0.2      mobile services hub Init; the endpoint settings document
//   2     0.2 - 0.45   the server data document: server time and the version gate
//   3     0.45 - 0.5   the analytics dependency check
//   4     0.5 - 0.8    the four sounds into the resource manager
//   5     0.8 - 1      the store connection (its end, whatever the result)
//   6     1            0.3 s of game time
//   7                  "Game"
//
// Failures are logged and the start-up goes on with defaults; only a version cut stops it,
// with the forced-update dialog on screen for good. The rules for unreadable documents are
// those of StartupDocuments.h; besides, an answer 200 whose body is not a JSON object counts
// as no answer (logged as "Response 200 - body"), and a server time in the wrong form leaves
// the server time at -1 while the version the same document names is still compared.
// While the analytics answer is awaited the headless loop keeps to wall time, as it does for
// the two requests.

#include <atomic>
#include <memory>
#include <string_view>

#include "platform/object/Object.h"
#include "scenes/CSceneBase.h"

namespace engine {
class AnalyticsService;
}
namespace engine::ui {
class Slider;
}
class zuUiVersionCut;

class zuSceneIntro : public CUtility::Scene::CSceneBase {
public:
    static constexpr std::string_view kTypeName = "zuSceneIntro";
    std::string_view fullTypeName() const override { return kTypeName; }

    zuSceneIntro();
    ~zuSceneIntro() override;

    // Editor values.
    engine::Ref<engine::ui::Slider> _loadingProgress;
    engine::Ref<zuUiVersionCut> _uiVersionCut;

    float _unitProgress = 0;
    float _minProgress = 0;
    float _maxProgress = 0;

    // The bar's value for the progress as it stands.
    float progressValue() const;
    // The installed version is older than the server's: the start-up stops here.
    bool isVersionCut() const { return _versionCut; }

    // The update button of the version-cut dialog: the game's page in the store.
    void OpenStore();

protected:
    engine::Routine init() override;
    engine::Routine sequence() override;
    void release() override {}
    void Update() override;

private:
    void moveStep(float endValue);
    engine::Routine loadUrl();
    engine::Routine loadServerData();
    engine::Routine initAnalytics();
    engine::Routine loadResources();

    bool _versionCut = false;
    std::unique_ptr<engine::AnalyticsService> _analytics;
};
