/*
 * Runs the start-up as one coroutine whose steps follow each other strictly in order, each written
 * as a nested routine that the sequence waits for. The steps never touch the loading bar: they
 * write how far they are, from 0 to 1, into _unitProgress, moveStep shifts the range this fraction
 * is mapped to, and Update turns the three progress fields into the slider's value. The endpoint
 * settings are applied first so that they are in place when the server data request is built. A
 * step that fails returns early and leaves defaults behind, so the sequence needs no error
 * handling of its own.
 */
#include "scenes/zuSceneIntro.h"

#include <algorithm>
#include <string>

#include "framework/resources/CResourceManager.h"
#include "framework/runtime/CachedYield.h"
#include "framework/runtime/Debug.h"
#include "framework/web/CWebWrapper.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioClip.h"
#include "platform/loop/Engine.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/StoreReview.h"
#include "platform/ui/Slider.h"
#include "platform/web/WebRequest.h"
#include "scenes/CSceneManager.h"
#include "scenes/StartupDocuments.h"
#include "services/MobileServicesWrapper.h"
#include "ui/panels/zuUiVersionCut.h"

using CUtility::CachedYield;
using CUtility::CWebWrapper;
using CUtility::Debug;

namespace {

struct SoundStep {
    const char* tag;
    const char* path;
    float unitProgress;
};
// Each fraction is the state after its sound has loaded, so the values must rise and end at 1. In
// the range 0.5 to 0.8 the second sound brings the bar to 0.5 + 0.3 * 0.5 = 0.65.
constexpr SoundStep kSounds[] = {
    {"bgm_ordinary", "Audio/bgm_ordinary", 0.25f},
    {"bgm_boost", "Audio/bgm_boost", 0.5f},
    {"sfx_billing", "Audio/sfx_billing", 0.75f},
    {"sfx_sell", "Audio/sfx_sell", 1.0f},
};

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// AnalyticsService, and destroying the unique_ptr to it needs the complete type.
zuSceneIntro::zuSceneIntro() = default;
zuSceneIntro::~zuSceneIntro() = default;

// Maps the step's fraction into the current range: 0.5 between 0.2 and 0.45 gives 0.325. The clamp
// keeps a fraction outside 0 to 1 from pushing the bar beyond the step's range.
float zuSceneIntro::progressValue() const {
    return _minProgress + (_maxProgress - _minProgress) * std::clamp(_unitProgress, 0.0f, 1.0f);
}

// Pulls the value anew on every call, so the steps need only set the fields. Without a slider
// assigned the start-up runs just the same.
void zuSceneIntro::Update() {
    if (engine::ui::Slider* bar = _loadingProgress.get()) bar->set_value(progressValue());
}

// Starts the next range where the last one ended. Since each step leaves _unitProgress at 1,
// resetting it to 0 here does not move the bar, provided that callers pass rising end values.
void zuSceneIntro::moveStep(float endValue) {
    _minProgress = _maxProgress;
    _maxProgress = endValue;
    _unitProgress = 0;
}

void zuSceneIntro::OpenStore() {
    engine::Application::OpenURL(engine::StoreReview::StorePageAddress());
}

engine::Routine zuSceneIntro::init() {
    co_return;
}

engine::Routine zuSceneIntro::sequence() {
    MobileServicesWrapper::Instance()->Init();
    // The first range is set by hand, as there is no earlier step whose end it could take over.
    _minProgress = 0;
    _maxProgress = 0.2f;
    _unitProgress = 0;
    // A co_return inside a step ends that step alone; the sequence then carries on with the next
    // one.
    co_yield loadUrl();

    moveStep(0.45f);
    co_yield loadServerData();

    moveStep(0.5f);
    co_yield initAnalytics();

    moveStep(0.8f);
    co_yield loadResources();

    moveStep(1.0f);
    // The flag is shared with the callback, which may thus run at any time, even after this
    // routine is gone, without writing to a dead local. The result passed to it is ignored: only
    // the fact that the attempt has ended counts.
    auto connected = std::make_shared<bool>(false);
    MobileServicesWrapper::Instance()->ConnectBilling([connected](bool) { *connected = true; });
    while (!*connected)
        co_yield CachedYield::WaitForEndOfFrame();

    // The short wait gives Update frames in which to show the full bar before the scene changes.
    _unitProgress = 1;
    co_yield CachedYield::WaitForSeconds(0.3f);
    CUtility::Scene::CSceneManager::LoadSceneAsync("Game", engine::LoadSceneMode::Single, nullptr,
                                                   nullptr);
}

engine::Routine zuSceneIntro::loadUrl() {
    const std::unique_ptr<engine::WebRequest> request =
        CWebWrapper::Get(CWebWrapper::urlUrlData(), false);
    request->SendWebRequest();
    while (!request->isDone()) {
        _unitProgress = request->progress();
        co_yield CachedYield::WaitForEndOfFrame();
    }
    _unitProgress = 1;
    // The body is parsed only for status 200; any other status and an unreadable document both end
    // up as an empty optional and share the error path below.
    const std::optional<zuUrlDataSet> document =
        request->responseCode() == 200 ? StartupDocuments::ReadUrlDataSet(request->text())
                                       : std::nullopt;
    if (!document) {
        // The built-in endpoint settings stay.
        Debug::LogErrorFormat("{0} : Response {1} - {2}", kTypeName, request->responseCode(),
                              request->text());
        co_return;
    }
    const zuUrlData& server = document->billingServer;
    // A document can be readable and still name no server. The four settings are therefore written
    // only after both checks, so that a refused document never leaves a mix of old and new values.
    if (!StartupDocuments::NamesAServer(server)) {
        Debug::LogErrorFormat("{0} : Endpoint settings name no server ('{1}://{2}' port {3}); "
                              "the built-in ones stay",
                              kTypeName, server.protocol, server.host, server.port);
        co_return;
    }
    CWebWrapper::set_protocol(server.protocol);
    CWebWrapper::set_host(server.host);
    CWebWrapper::set_port(server.port);
    CWebWrapper::set_timeout(server.timeout);
}

engine::Routine zuSceneIntro::loadServerData() {
    const std::unique_ptr<engine::WebRequest> request =
        CWebWrapper::Get(CWebWrapper::urlServerData(), CWebWrapper::useCertificate());
    request->SendWebRequest();
    while (!request->isDone()) {
        _unitProgress = request->progress();
        co_yield CachedYield::WaitForEndOfFrame();
    }
    _unitProgress = 1;
    const std::optional<zuServerData> document =
        request->responseCode() == 200 ? StartupDocuments::ReadServerData(request->text())
                                       : std::nullopt;
    if (!document) {
        Debug::LogErrorFormat("{0} : Response {1} - {2}", kTypeName, request->responseCode(),
                              request->text());
        // The value -1 marks the server time as unknown; it is set on this path too, so that no
        // earlier value remains in use.
        CWebWrapper::set_serverTime(-1);
        co_return;
    }

    const std::optional<double> seconds = StartupDocuments::ServerSeconds(document->time);
    if (seconds) {
        CWebWrapper::set_serverTime(*seconds);
    } else {
        // No server time: the game runs as without a server, paying no idle earnings.
        Debug::LogErrorFormat("{0} : Server time '{1}' is not {2}", kTypeName, document->time,
                              StartupDocuments::kServerTimeFormat);
        CWebWrapper::set_serverTime(-1);
    }

    switch (StartupDocuments::CompareVersion(engine::Application::version(), document->version)) {
        case StartupDocuments::VersionVerdict::Current:
            co_return;
        // A version that cannot be compared does not lock the player out: it is logged and the
        // start-up continues.
        case StartupDocuments::VersionVerdict::Unreadable:
            Debug::LogWarningFormat("{0} : Version '{1}' against '{2}' not compared", kTypeName,
                                    engine::Application::version(), document->version);
            co_return;
        case StartupDocuments::VersionVerdict::Older:
            break;
    }
    // Set before the panel is looked up, so isVersionCut() reports the stop even when no dialog is
    // assigned.
    _versionCut = true;
    Debug::LogFormat("{0} : Version cut ({1} < {2})", kTypeName, engine::Application::version(),
                     document->version);
    if (zuUiVersionCut* panel = _uiVersionCut.get()) {
        panel->gameObject().SetActive(true);
        panel->StartCoroutine(panel->Enter());
    }
    // Never finishing is what blocks the start-up: the sequence stays at this step and does not
    // reach the scene change. Yielding every frame keeps the dialog and its update button alive.
    for (;;)
        co_yield CachedYield::WaitForEndOfFrame();
}

engine::Routine zuSceneIntro::initAnalytics() {
    _analytics =
        std::make_unique<engine::AnalyticsService>(engine::AnalyticsService::ConfigFromSettings());
    _analytics->CheckAndFixDependencies();
    {
        // The answer comes on the service's thread and only sets the flags read here; until
        // then the headless loop keeps to wall time.
        const engine::OutsideWait pending;
        // The block around this wait ends the OutsideWait as soon as the answer is there, before
        // the result is looked at.
        while (!_analytics->answered())
            co_yield CachedYield::WaitForEndOfFrame();
    }
    if (!_analytics->available()) {
        Debug::LogErrorFormat("{0} : Analytics dependency status {1}", kTypeName, "Unavailable");
    }
    // Nothing reports progress during the check, so the bar jumps from 0.45 to 0.5 at the end,
    // also when analytics is unavailable.
    _unitProgress = 1;
}

// Loads one sound at a time and raises the fraction only after each has arrived.
engine::Routine zuSceneIntro::loadResources() {
    for (const SoundStep& sound : kSounds) {
        co_yield CUtility::CResourceManager::LoadAndAdd<engine::AudioClip>(sound.tag, sound.path);
        _unitProgress = sound.unitProgress;
    }
}
