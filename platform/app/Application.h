#pragma once
// Application: who the game is (product name, identifier, version), the quit request that the
// frame loop reads, and opening an address in the desktop's browser or store handler.
//
// OpenURL starts the launcher (xdg-open unless set otherwise) with the address as its single
// argument: an argument vector, never a shell, so quotes, spaces, ';' and "$(...)" in an address
// are just characters. Only addresses with a scheme from the allow-list (http, https, market,
// mailto; any case) and no control characters are opened; an address therefore never starts with
// '-' and cannot turn into an option of the launcher. The launcher runs detached (double fork,
// the grandchild is re-parented to init), so the caller waits only for it to start and no zombie
// is left behind.
//
// Settings are process-wide and meant for the main thread; Quit and quitRequested may also be
// used from a signal handler (a lock-free atomic flag).

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Application {
public:
    static constexpr std::string_view kTypeName = "engine.Application";
    static constexpr std::string_view kDefaultProductName = "Idle Mart";
    static constexpr std::string_view kDefaultIdentifier = "com.idlemart.game";
    static constexpr std::string_view kDefaultUrlLauncher = "xdg-open";

    static const std::string& productName();
    static const std::string& identifier();
    // The build's version (the CMake project version, e.g. "1.0.0").
    static std::string_view version();

    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();

    // True when the launcher was started for `url`; false when the address is refused or the
    // launcher could not be started (both logged). Whether the launcher then finds a handler
    // for the address is its own business.
    static bool OpenURL(std::string_view url);
    // The checks of OpenURL alone.
    static bool IsOpenableURL(std::string_view url);

    // Overrides for tests. The launcher is a program name looked up in PATH, or a path; until
    // SetUrlLauncher is called it comes from the setting "app.url_launcher" (environment
    // IDLEMART_APP_URL_LAUNCHER), default "xdg-open", for desktops without xdg-open.
    static void SetProductName(std::string name);
    static void SetIdentifier(std::string identifier);
    static void SetUrlLauncher(std::filesystem::path program);
    static std::filesystem::path urlLauncher();
    // Product name, identifier and launcher back to their defaults; the quit request cleared.
    static void ResetDefaults();
};

}  // namespace engine
