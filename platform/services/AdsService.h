#pragma once
// The rewarded advertisement stand-in: one advertising network's client on the desktop.
//
//   initialise   answers on a later frame: success, or failure when ads.fail_init
//   load         a rewarded advertisement is ready after ads.load_seconds, or the load fails
//                when ads.fail_load
//   show         plays the loaded advertisement through the presenter; the application is
//                paused at its start and resumed at its end, as a phone's full-screen
//                advertisement does, and the result follows the resume. Nothing loaded:
//                Failed on a later frame. A showing uses up the advertisement.
//
// Settings: ads.fail_init (false), ads.fail_load (false), ads.load_seconds (0.5),
// ads.seconds (length of an advertisement, 5), ads.result (for the scripted presenter).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/AdPresenter.h"
#include "platform/services/ServiceAnswers.h"

namespace engine {

class AdsService {
public:
    static constexpr std::string_view kNetworkName = "IdleAds";

    struct Config {
        bool failInit = false;
        bool failLoad = false;
        double loadSeconds = 0.5;
        double adSeconds = 5;
    };
    static Config ConfigFromSettings();

    explicit AdsService(Config config);
    ~AdsService();
    AdsService(const AdsService&) = delete;
    AdsService& operator=(const AdsService&) = delete;

    using Answer = std::function<void(bool success, const std::string& error)>;
    void Initialize(Answer answer);
    void Load(Answer answer);
    bool isReady() const { return _ready; }
    bool isShowing() const { return _showing; }
    void Show(AdPresenter::Answer answer);

    // none: the process-wide presenter, else a scripted one.
    void SetPresenter(std::shared_ptr<AdPresenter> presenter);
    // Who plays the advertisements of every service made afterwards (the window's overlay);
    // none: each its own scripted presenter.
    static void SetDefaultPresenter(std::shared_ptr<AdPresenter> presenter);
    AdPresenter& presenter() { return *_presenter; }
    // The scripted presenter this service made, for tests; none once another was set.
    ScriptedAdPresenter* scriptedPresenter();

private:
    std::shared_ptr<AdPresenter> makeScripted();

    Config _config;
    ServiceAnswers _answers;
    std::shared_ptr<AdPresenter> _presenter;
    bool _initialized = false;
    bool _ready = false;
    bool _loading = false;
    bool _showing = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace engine
