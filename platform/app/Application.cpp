/*
 * Holds the application's identity and quit flag, and opens addresses through an external launcher
 * program. OpenURL passes an address through RefusalReason, gets the program from urlLauncher and
 * hands both to SpawnDetached, which reports whether the launcher started. The identity strings
 * and the launcher override share one static object without a lock, while the quit flag is a
 * separate atomic.
 */
#include "platform/app/Application.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/app/Settings.h"
#include "platform/log/Log.h"

extern char** environ;

// The build passes CMake's PROJECT_VERSION to this library.
#ifndef IDLEMART_VERSION
#error "IDLEMART_VERSION must be defined by the build (target_compile_definitions)"
#endif

namespace engine {

namespace {

struct AppState {
    std::string productName{Application::kDefaultProductName};
    std::string identifier{Application::kDefaultIdentifier};
    // Without a value, urlLauncher asks Settings on each call. An empty path still counts as a
    // value, so it hides the setting and makes OpenURL fail with "no launcher set".
    std::optional<std::filesystem::path> urlLauncher;  // set by SetUrlLauncher
};

AppState& state() {
    static AppState instance;
    return instance;
}

std::atomic<bool> g_quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "Quit must be usable in a signal handler");

constexpr std::string_view kUrlLauncherSetting = "app.url_launcher";
constexpr std::size_t kMaxUrlBytes = 32 * 1024;
constexpr std::array<std::string_view, 4> kAllowedSchemes = {"http", "https", "market", "mailto"};

void LogWarning(std::string_view message) {
    std::string line(Application::kTypeName);
    line.append(" : ").append(message);
    Log::Warning(line);
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Well-formed UTF-8 with no C0 or C1 control characters and no DEL.
bool IsCleanUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F) return false;
            ++i;
            continue;
        }
        // The lead byte gives the sequence length and the top bits of the code point; each
        // continuation byte adds six more. For C3 A9, the lead leaves 3, and 3 << 6 | 0x29 gives
        // 0xE9.
        std::size_t length = 0;
        std::uint32_t code = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Must come before the inner loop, which would otherwise read past the end of a text cut
        // off in mid-sequence.
        if (i + length > size) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // Indexed by sequence length, so the first two slots are fillers. C0 AF decodes to 0x2F,
        // below the 0x80 minimum for two bytes, and is refused as an overlong form of '/'.
        constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;  // overlong, out of range or a surrogate
        }
        // The lead test above catches only one-byte controls; C2 85 is well formed but decodes to
        // the control 0x85.
        if (code >= 0x80 && code <= 0x9F) return false;  // C1 controls
        i += length;
    }
    return true;
}

// Why `url` is refused; empty when it may be opened.
std::string_view RefusalReason(std::string_view url) {
    if (url.empty()) return "empty address";
    if (url.size() > kMaxUrlBytes) return "address too long";
    if (!IsCleanUtf8(url)) return "control character or invalid UTF-8 in address";
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"  (RFC 3986)
    if (!IsAsciiLetter(url.front())) return "address does not start with a scheme";
    // The first colon ends the scheme, so later ones, as in a port number, do not matter.
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return "address has no scheme";
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') {
            return "address does not start with a scheme";
        }
        // Lowered because the allow-list is in lower case and compared exactly: "HTTPS" is
        // accepted as "https".
        scheme.push_back(AsciiLower(c));
    }
    bool allowed = false;
    for (std::string_view candidate : kAllowedSchemes)
        allowed = allowed || scheme == candidate;
    if (!allowed) return "scheme not allowed";
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.size() < 3 || rest.substr(0, 2) != "//") return "web address without a host";
    } else if (rest.empty()) {
        return "address is only a scheme";
    }
    return {};
}

// posix_spawn attributes and file actions, released on every path.
class SpawnSetup {
public:
    // Stops at the first step that fails, leaving _ok false. The two ready flags record what was
    // initialized, so the destructor destroys just that, even after a partial setup.
    SpawnSetup() {
        _ok = posix_spawnattr_init(&_attributes) == 0;
        if (!_ok) return;
        _attributesReady = true;
        _ok = posix_spawn_file_actions_init(&_actions) == 0;
        if (!_ok) return;
        _actionsReady = true;

        // The launcher gets a clean signal state (the game may block or ignore some signals),
        // its own process group (a Ctrl-C in the game's terminal is not for the browser) and no
        // standard input of ours.
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigfillset(&defaults);
        // The disposition of SIGKILL and SIGSTOP cannot be changed, so they are kept out of the
        // set to reset.
        sigdelset(&defaults, SIGKILL);
        sigdelset(&defaults, SIGSTOP);
        // The mask, default signals and group take effect only through the matching flags in
        // setflags, so a new attribute needs its flag there too. Group 0 means a new group whose
        // id is the launcher's own process id.
        _ok =
            posix_spawnattr_setsigmask(&_attributes, &none) == 0 &&
            posix_spawnattr_setsigdefault(&_attributes, &defaults) == 0 &&
            posix_spawnattr_setpgroup(&_attributes, 0) == 0 &&
            posix_spawnattr_setflags(&_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                       POSIX_SPAWN_SETPGROUP) == 0 &&
            posix_spawn_file_actions_addopen(&_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) ==
                0;
    }
    ~SpawnSetup() {
        if (_actionsReady) posix_spawn_file_actions_destroy(&_actions);
        if (_attributesReady) posix_spawnattr_destroy(&_attributes);
    }
    // A copy would destroy the same attributes and file actions a second time.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool ok() const { return _ok; }
    const posix_spawnattr_t* attributes() const { return &_attributes; }
    const posix_spawn_file_actions_t* actions() const { return &_actions; }

private:
    posix_spawnattr_t _attributes{};
    posix_spawn_file_actions_t _actions{};
    bool _attributesReady = false;
    bool _actionsReady = false;
    bool _ok = false;
};

// Starts `program url` detached: a short-lived middle child spawns the launcher and exits at
// once, so the launcher is re-parented to init, which reaps it. We wait only for the middle
// child, whose exit status says whether the launcher could be started.
bool SpawnDetached(const std::string& program, const std::string& url) {
    SpawnSetup setup;
    if (!setup.ok()) {
        LogWarning("OpenURL: cannot prepare the launcher's process attributes");
        return false;
    }
    // Built before fork: the middle child only calls posix_spawnp and _exit.
    std::string argument0 = program;
    std::string argument1 = url;
    // posix_spawnp wants writable char pointers, hence the local copies of both strings. The array
    // points into them, so they must stay alive and unchanged until the spawn; the null pointer
    // ends the list.
    std::array<char*, 3> argv = {argument0.data(), argument1.data(), nullptr};

    const pid_t middle = fork();
    if (middle < 0) {
        LogWarning(std::string("OpenURL: fork failed: ") + std::strerror(errno));
        return false;
    }
    if (middle == 0) {
        pid_t launcher = 0;
        const int rc = posix_spawnp(&launcher, argv[0], setup.actions(), setup.attributes(),
                                    argv.data(), environ);
        // _exit skips the exit handlers and stdio buffers inherited from the game, which exit
        // would run and flush a second time. The code 0 or 127 is what the parent reads from
        // waitpid below.
        _exit(rc == 0 ? 0 : 127);
    }

    int status = 0;
    // A signal can interrupt the wait while the middle child is still unreaped, so EINTR tries
    // again; other errors give up.
    while (waitpid(middle, &status, 0) < 0) {
        if (errno != EINTR) {
            LogWarning(std::string("OpenURL: waiting for the launcher failed: ") +
                       std::strerror(errno));
            return false;
        }
    }
    // WEXITSTATUS has a meaning only after WIFEXITED holds. A middle child killed by a signal
    // therefore counts as a failed start, just like exit code 127.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        LogWarning("OpenURL: cannot start the launcher \"" + program + "\"");
        return false;
    }
    return true;
}

}  // namespace

// The reference points into the shared state, so it shows the new text after SetProductName or
// ResetDefaults. Copy the string to keep the old one.
const std::string& Application::productName() {
    return state().productName;
}
const std::string& Application::identifier() {
    return state().identifier;
}
std::string_view Application::version() {
    return IDLEMART_VERSION;
}

void Application::Quit() {
    // Relaxed order is enough because the flag stands alone: no other data is published with it.
    g_quitRequested.store(true, std::memory_order_relaxed);
}
bool Application::quitRequested() {
    return g_quitRequested.load(std::memory_order_relaxed);
}
void Application::ClearQuitRequest() {
    g_quitRequested.store(false, std::memory_order_relaxed);
}

bool Application::IsOpenableURL(std::string_view url) {
    return RefusalReason(url).empty();
}

bool Application::OpenURL(std::string_view url) {
    // Checked before the launcher is looked up, so a refused address starts no process.
    const std::string_view reason = RefusalReason(url);
    if (!reason.empty()) {
        // The address itself is not logged: it may carry anything.
        LogWarning(std::string("OpenURL refused: ") + std::string(reason));
        return false;
    }
    const std::string program = urlLauncher().string();
    if (program.empty()) {
        LogWarning("OpenURL: no launcher set");
        return false;
    }
    return SpawnDetached(program, std::string(url));
}

void Application::SetProductName(std::string name) {
    state().productName = std::move(name);
}
void Application::SetIdentifier(std::string identifier) {
    state().identifier = std::move(identifier);
}
void Application::SetUrlLauncher(std::filesystem::path program) {
    state().urlLauncher = std::move(program);
}
std::filesystem::path Application::urlLauncher() {
    if (state().urlLauncher) return *state().urlLauncher;
    return Settings::Get(kUrlLauncherSetting, kDefaultUrlLauncher);
}

void Application::ResetDefaults() {
    // Assigning a fresh object also empties the launcher override, so the setting decides again.
    // The quit flag lives outside this object and needs its own call.
    state() = AppState{};
    ClearQuitRequest();
}

}  // namespace engine
