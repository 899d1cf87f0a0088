// idlemart: the game, in a window or headless.
#include <SDL.h>

#include <signal.h>
#include <sys/resource.h>
#include <chrono>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "core/autoplay/zuAutoplay.h"
#include "core/data/GameData.h"
#include "core/simulation/zuSimulation.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuSaveLedger.h"
#include "core/economy/zuWorkerSaleLinks.h"
#include "core/floor/zuArt.h"
#include "framework/runtime/Debug.h"
#include "framework/text/TextTranslator.h"
#include "framework/web/CWebWrapper.h"
#include "platform/app/Application.h"
#include "platform/app/DataDirectory.h"
#include "platform/app/DataDirectoryLock.h"
#include "platform/app/Settings.h"
#include "platform/app/SystemLanguage.h"
#include "platform/audio/AudioSettings.h"
#include "platform/loop/Engine.h"
#include "platform/object/FindObjects.h"
#include "platform/overlay/AdOverlay.h"
#include "platform/overlay/PurchaseOverlay.h"
#include "platform/overlay/WindowFrame.h"
#include "platform/random/Random.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TextLayout.h"
#include "platform/render/Window.h"
#include "platform/save/DataNotices.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdsService.h"
#include "platform/services/StoreService.h"
#include "platform/time/Clock.h"
#include "platform/time/Time.h"
#include "scenes/CSceneManager.h"
#include "scenes/SceneCatalog.h"
#include "scenes/zuSceneGame.h"
#include "scenes/zuSceneIntro.h"
#include "services/MobileServicesWrapper.h"

namespace {

struct Options {
    bool log = false;
    bool headless = false;
    bool autoplay = false;
    std::string strategy;  // empty: the default strategy
    float tapsPerSecond = 3;
    bool summary = false;
    double seconds = 0;
    double simulateHours = -1;
    std::string outDir;
    long long seed = -1;
    std::string dataDir;
    std::string settingsFile;
    std::string language;
    std::string screenshot;
    std::vector<std::string> assignments;
    bool markFirstFrame = false;
    int measureFrames = 0;
};

// The last frame as a picture, when asked for; a failure is reported, not fatal.
void TakeScreenshot(const Options& options) {
    if (options.screenshot.empty()) return;
    std::string error;
    if (!engine::SaveScreenshot(options.screenshot, &error))
        std::fprintf(stderr, "idlemart: no screenshot: %s\n", error.c_str());
}

// An interrupt or termination (the launcher passes them on) ends the run as a quit does: the
// quit hooks save. The handler only notes it; the frame loop stops at its next turn.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    gStopSignal = signal;
}

// Installed before SDL starts, which then leaves them in place.
void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Running() {
    return gStopSignal == 0 && !engine::Application::quitRequested();
}

// sysexits' EX_SOFTWARE: the game stopped on an internal error.
constexpr int kExitInternalError = 70;
// sysexits' EX_CANTCREAT: the data folder or the save file cannot be created or written (a
// read-only folder, a full disk); nothing in it was changed.
constexpr int kExitCannotSave = 73;

void SayCannotSave(const std::string& what) {
    std::fprintf(stderr,
                 "idlemart: the save data cannot be written (%s); nothing already saved was "
                 "changed. Free some disk space or make the data folder writable, then start "
                 "again\n",
                 what.c_str());
}

std::string CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// What a headless run did, gathered while the game scene still runs.
struct RunSummary {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    double gameStartedAt = -1;  // game time when the game scene's sequence completed
};

bool GameIsUp() {
    using CUtility::Scene::CSceneManager;
    if (!CSceneManager::isCreated()) return false;
    const auto* game = dynamic_cast<const zuSceneGame*>(CSceneManager::curScene());
    return game && game->isSequenceComplete();
}

void Collect(RunSummary& summary) {
    auto& f = summary.fields;
    f = nlohmann::ordered_json::object();
    zuGame* game = zuGame::isCreated() ? zuGame::Instance() : nullptr;
    zuPlayer* player = game ? game->player() : nullptr;
    zuMart* mart = game ? game->currentMart() : nullptr;
    if (mart) mart->RefreshTotalIncomePerMinute();
    // Amounts as decimal strings: they outgrow every number type.
    f["gold"] = player ? player->status().gold.text() : "0";
    f["totalIncome"] = player ? player->status().totalIncome.text() : "0";
    f["incomePerMinute"] = mart ? mart->totalIncomePerMinute().ToString() : "0";
    f["idleEarnings"] = game ? game->idleEarningsCredited().ToString() : "0";
    // Every sale serves the head customer of a line, so the two counts agree.
    f["sales"] = zuWorkerSaleLinks::salesCount();
    f["customersServed"] = zuWorkerSaleLinks::salesCount();
    f["hiredWorkers"] = mart ? mart->workerCount() : 0;
    // Seconds away that the start of the game measured (0 without server time).
    f["awaySeconds"] =
        MobileServicesWrapper::isCreated() ? MobileServicesWrapper::Instance()->exitSeconds() : 0;
    f["serverTime"] =
        CUtility::CWebWrapper::isCreated() ? CUtility::CWebWrapper::serverTime() : -1.0;
    f["gameStartedAt"] = summary.gameStartedAt;
    f["gameTime"] = engine::Time::unscaledTime();
    const std::vector<zuAutoplay*> players = engine::FindObjectsOfType<zuAutoplay>();
    if (!players.empty()) {
        const zuAutoplay& autoplay = *players.front();
        f["taps"] = autoplay.taps();
        f["purchases"] = autoplay.purchases();
        f["firstPurchaseAt"] = autoplay.firstPurchaseAt();
        f["secondWorkerAt"] = autoplay.secondWorkerAt();
    }
}

// Bad data is refused before anything starts, with its file, line and field.
bool GameDataLoads() {
    try {
        zuGameData::Current();
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "idlemart: %s\n", e.what());
        return false;
    }
}

int RunHeadless(const Options& options) {
    int code = 0;
    engine::Engine::Initialize({.headless = true});
    if (!GameDataLoads()) return 2;
    // Headless pictures are only looked up; a screenshot draws them, so it decodes them.
    if (!options.screenshot.empty()) zuArt::SetDecodeTextures(true);
    engine::InstallFontMeasurer();
    std::optional<zuSimulation> simulation;
    if (options.simulateHours >= 0)
        simulation.emplace(zuSimulation::Options{
            .seconds = options.seconds,
            .outDir = options.outDir,
            .title = zuSimulation::Title(options.strategy, options.tapsPerSecond, options.seed,
                                         options.seconds)});
    const zuAutoplay::Strategy strategy =
        zuAutoplay::StrategyNamed(options.strategy).value_or(zuAutoplay::Strategy::Cheapest);
    SceneCatalog::RegisterAll(
        {.autoplay = options.autoplay, .configureAutoplay = [&](zuAutoplay& player) {
             player._strategy = strategy;
             player._tapsPerSecond = options.tapsPerSecond;
             if (simulation) simulation->Attach(player);
         }});
    engine::SceneManager::LoadScene(SceneCatalog::kFirstScene, engine::LoadSceneMode::Single);
    RunSummary summary;
    while (Running() &&
           (options.seconds <= 0 || engine::Time::unscaledTime() + 1e-9 < options.seconds)) {
        engine::Engine::RunFrame();
        if (simulation) simulation->Observe();
        if (summary.gameStartedAt < 0 && GameIsUp()) {
            summary.gameStartedAt = engine::Time::unscaledTime();
            CUtility::Debug::LogFormat("idlemart : Game up at {0:F2} s", summary.gameStartedAt);
        }
    }
    if (options.summary) Collect(summary);
    std::string error;
    if (simulation && !simulation->Finish(&error)) {
        std::fprintf(stderr, "idlemart: %s\n", error.c_str());
        code = 1;
    }
    TakeScreenshot(options);
    engine::Engine::SendApplicationQuit();
    if (options.summary) std::printf("%s\n", summary.fields.dump().c_str());
    return code;
}

// The player's text of a language file's key, through the game's translator.
std::string OverlayText(std::string_view key) {
    using CUtility::TextTranslator;
    if (!TextTranslator::hasTranslateHandler()) return {};
    return TextTranslator::Translate("{" + std::string(key) + "}").value_or(std::string());
}

// The line a launcher waits for to time a cold start; the bare window benchmark prints the same.
constexpr const char* kFirstFrameMarker = "idlemart: first frame presented";

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process's CPU time over a number of frames once the game scene is up, reported on
// standard output as one JSON line; then the game quits normally.
class FrameMeasure {
public:
    explicit FrameMeasure(int frames) : _frames(frames) {}
    bool active() const { return _frames > 0; }
    // After each presented frame; true once the measured frames are done.
    bool Presented(SDL_Renderer* renderer) {
        if (_counted < 0) {
            // Art and text caches fill in the first frames of the game scene.
            if (!GameIsUp() || ++_warmup < kWarmupFrames) return false;
            _counted = 0;
            _cpuStart = ProcessCpuSeconds();
            _wallStart = std::chrono::steady_clock::now();
            return false;
        }
        if (++_counted < _frames) return false;
        const double cpu = ProcessCpuSeconds() - _cpuStart;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        nlohmann::ordered_json line;
        line["program"] = "idlemart";
        line["renderer"] = info.name ? info.name : "?";
        // The software renderer's vsync flag paces nothing (the window sleeps instead).
        line["vsync"] = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
                        (info.flags & SDL_RENDERER_SOFTWARE) == 0;
        line["frames"] = _frames;
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer, &width, &height);
        line["output"] = std::to_string(width) + "x" + std::to_string(height);
        line["cpu_ms_per_frame"] = cpu * 1000 / _frames;
        line["wall_ms_per_frame"] = wall * 1000 / _frames;
        std::printf("%s\n", line.dump().c_str());
        std::fflush(stdout);
        return true;
    }

private:
    static constexpr int kWarmupFrames = 120;
    int _frames;
    int _warmup = 0;
    int _counted = -1;
    double _cpuStart = 0;
    std::chrono::steady_clock::time_point _wallStart{};
};

bool IntroIsShown() {
    using CUtility::Scene::CSceneManager;
    return CSceneManager::isCreated() &&
           dynamic_cast<const zuSceneIntro*>(CSceneManager::curScene()) != nullptr;
}

int RunWindow(const Options& options) {
    std::string error;
    engine::Engine::Initialize({.headless = false});
    if (!GameDataLoads()) return 2;
    auto window = engine::Window::Open({}, &error);
    if (!window) {
        std::fprintf(
            stderr,
            "idlemart: cannot open a window (%s); run with --headless to play without a display\n",
            error.empty() ? "no display" : error.c_str());
        return 2;
    }
    engine::InstallFontMeasurer();
    // The store's confirmation and the advertisements are answered in the window.
    auto purchase = std::make_shared<engine::PurchaseOverlay>(OverlayText);
    auto ad = std::make_shared<engine::AdOverlay>(OverlayText);
    engine::StoreService::SetDefaultPresenter(purchase);
    engine::AdsService::SetDefaultPresenter(ad);
    SceneCatalog::RegisterAll();
    engine::SceneManager::LoadScene(SceneCatalog::kFirstScene, engine::LoadSceneMode::Single);
    bool markPending = options.markFirstFrame;
    FrameMeasure measure(options.measureFrames);
    while (Running()) {
        if (!window->PollEvents()) break;
        // An advertisement under a minimised window waits: it plays on when restored.
        if (!engine::RunWindowFrame(ad->showing() && !window->minimised())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        window->Present();
        if (markPending && IntroIsShown()) {
            markPending = false;
            std::printf("%s\n", kFirstFrameMarker);
            std::fflush(stdout);
        }
        if (measure.active() && measure.Presented(window->renderer())) break;
        window->WaitForNextFrame();
    }
    TakeScreenshot(options);
    engine::Engine::SendApplicationQuit();
    engine::StoreService::SetDefaultPresenter(nullptr);
    engine::AdsService::SetDefaultPresenter(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{
        "Idle Mart: an idle shop game. Workers sell, gold buys upgrades, the shop earns while you "
        "are away."};
    cli.set_version_flag("--version", std::string(engine::Application::productName()) + " " +
                                          std::string(engine::Application::version()));
    Options options;
    cli.add_flag("--log", options.log,
                 "Write the game's log to standard error (also IDLEMART_LOG=1)");
    cli.add_flag("--headless", options.headless,
                 "Run without a window or drawing, with a fixed frame step");
    cli.add_option("--seconds", options.seconds,
                   "Headless: quit normally after this many seconds of game time")
        ->check(CLI::NonNegativeNumber);
    CLI::Option* autoplay =
        cli.add_option("--autoplay", options.strategy,
                       "Headless: a player that taps and buys; 'cheapest' (the default: buys "
                       "as soon as the gold allows) or 'greedy' (best income gain per gold)")
            ->expected(0, 1);
    cli.add_option("--taps-per-second", options.tapsPerSecond,
                   "Autoplay: taps on the act control per second (default 3)")
        ->check(CLI::Range(0.0f, 60.0f));
    cli.add_option("--simulate", options.simulateHours,
                   "Headless balance run of HOURS of game time (greedy unless --autoplay names "
                   "another; --seconds, when given, sets the length instead) writing "
                   "simulation.csv and simulation.png to --out; a fresh save unless --data-dir")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--out", options.outDir, "Simulation: the folder for its CSV and chart");
    cli.add_flag("--summary", options.summary,
                 "Headless: print one JSON line with the run's results at exit");
    cli.add_option("--seed", options.seed, "Seed the random generator for a reproducible run")
        ->check(CLI::Range(0LL, 4294967295LL));
    cli.add_option("--data-dir", options.dataDir,
                   "Where the save data lives (default: $XDG_DATA_HOME/idlemart)");
    cli.add_option(
        "--lang", options.language,
        "The device language, as ko, en, ja, zh_CN, zh_TW (default: from the environment)");
    cli.add_option("--settings", options.settingsFile, "A JSON file of settings (key: value)")
        ->check(CLI::ExistingFile);
    cli.add_option("--screenshot", options.screenshot,
                   "At the end, save the last frame as a PNG picture (headless too)");
    cli.add_option("--set", options.assignments, "Set a setting, key=value (repeatable)");
    cli.add_flag("--mark-first-frame", options.markFirstFrame,
                 "Window: print a line on standard output once the first frame is shown");
    cli.add_option("--measure-frames", options.measureFrames,
                   "Window: once the game is up, print the CPU time per frame over this many "
                   "frames as a JSON line, then quit")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(cli, argc, argv);
    options.autoplay = autoplay->count() > 0;
    const bool simulate = options.simulateHours >= 0;
    if (simulate) {
        if (options.outDir.empty()) {
            std::fprintf(stderr, "idlemart: --simulate needs --out DIR\n");
            return 2;
        }
        if (!options.autoplay) options.strategy = "greedy";
        options.autoplay = options.headless = true;
        if (options.seconds <= 0) options.seconds = options.simulateHours * 3600;
    }
    if (options.strategy.empty()) options.strategy = "cheapest";
    if (!zuAutoplay::StrategyNamed(options.strategy)) {
        std::fprintf(stderr, "idlemart: unknown autoplay strategy '%s' (cheapest, greedy)\n",
                     options.strategy.c_str());
        return 2;
    }
    if ((options.autoplay || options.summary) && !options.headless) {
        std::fprintf(stderr, "idlemart: --autoplay and --summary need --headless\n");
        return 2;
    }
    if ((options.markFirstFrame || options.measureFrames > 0) && options.headless) {
        std::fprintf(stderr, "idlemart: --mark-first-frame and --measure-frames need a window\n");
        return 2;
    }
    // A peer that hangs up must fail the request, not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    InstallStopSignals();

    if (options.log) CUtility::Debug::SetShowLog(true);
    CUtility::Debug::ConfigureFromEnvironment();
    try {
        if (!options.settingsFile.empty()) engine::Settings::LoadFile(options.settingsFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "idlemart: %s\n", e.what());
        return 2;
    }
    for (const auto& assignment : options.assignments) {
        if (!engine::Settings::ParseAssignment(assignment)) {
            std::fprintf(stderr, "idlemart: --set expects key=value, got '%s'\n",
                         assignment.c_str());
            return 2;
        }
    }
    if (!options.language.empty() && !engine::SetSystemLanguageFromName(options.language)) {
        std::fprintf(stderr, "idlemart: unknown language '%s'\n", options.language.c_str());
        return 2;
    }
    if (options.seed >= 0) engine::Random::FixSeed(static_cast<std::uint32_t>(options.seed));
    if (options.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    // One game per data folder: locked before anything in it is opened, held for the whole run.
    std::optional<engine::DataDirectoryLock> dataLock;
    // A balance run starts from the shipped balance: never from, or into, the player's save.
    std::filesystem::path scratch;
    if (simulate && options.dataDir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "idlemart-simulation-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "idlemart: cannot make a scratch save folder\n");
            return 2;
        }
        options.dataDir = pattern;
        scratch = pattern;
    }
    try {
        if (!options.dataDir.empty()) engine::DataDirectory::SetOverride(options.dataDir);
        dataLock = engine::DataDirectoryLock::Acquire(engine::DataDirectory::Get());
    } catch (const engine::DataDirectoryLockedError& e) {
        std::fprintf(stderr, "idlemart: %s\n", e.what());
        return 3;
    } catch (const std::exception& e) {
        SayCannotSave(e.what());
        return kExitCannotSave;
    }
    // A damaged file met from here on is kept aside and told in one line (DataNotices); the
    // window also shows it on the game screen.
    engine::DataNotices::SendLinesToStandardError();
    // Every save numbered, before any is made.
    zuSaveLedger::Install();
    try {
        engine::PlayerPrefs::Open(engine::DataDirectory::SaveFile());
    } catch (const std::exception& e) {
        SayCannotSave(e.what());
        return kExitCannotSave;
    }

    int code = 0;
    try {
        code = options.headless ? RunHeadless(options) : RunWindow(options);
    } catch (...) {
        // Nothing inside the frame caught it, so the game's state is in doubt: stop without
        // the quit hooks, which save. Closing the store rolls back a save in flight (a
        // half-done purchase is never stored); the last completed save stands.
        std::fprintf(stderr,
                     "idlemart: stopped by an unexpected error (%s); progress since the "
                     "last save is not kept\n",
                     CurrentExceptionText().c_str());
        code = kExitInternalError;
    }
    engine::PlayerPrefs::Close();
    engine::AudioSettings::Shutdown();
    SDL_Quit();
    dataLock.reset();
    if (!scratch.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return code;
}
