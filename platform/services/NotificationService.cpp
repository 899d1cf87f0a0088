/*
 * Keeps a pending and a delivered list of notifications, mirrored together in one JSON state file,
 * and moves entries from the first to the second once the wall clock reaches their fire time. The
 * constructor reads the file and then hooks Poll into the frame loop. Poll and the calls that
 * change the pending list go through deliverDue, which saves the move before it presents each
 * entry and calls the delivered handler. Answers to requests are posted to a queue instead of
 * being called directly.
 */
#include "platform/services/NotificationService.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/app/DataDirectory.h"
#include "platform/app/Settings.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Texture.h"
#include "platform/time/Clock.h"

extern char** environ;

namespace engine {

namespace {

using nlohmann::json;

// The desktop tool wants the icon's full path; a name that is no picture of the resources
// goes as it is (an icon theme's name).
std::string IconArgument(const std::string& icon) {
    if (icon.empty() || icon.front() == '/') return icon;
    for (const auto& root : Resources::searchRoots()) {
        const auto file = Resources::FindFile(root, icon, typeid(Texture));
        // The first search root with a match wins; absolute() turns a path under a relative root
        // into a full one.
        if (!file.empty()) return std::filesystem::absolute(file).string();
    }
    return icon;
}

// The field names must match those FromJson reads, or saved entries are rejected or lose their
// text at the next start.
json ToJson(const LocalNotificationRecord& n) {
    return {
        {"id", n.id}, {"title", n.title}, {"body", n.body}, {"icon", n.icon}, {"fireAt", n.fireAt}};
}

// An entry needs an integer id (3.0 is refused) and a numeric fireAt; a missing or wrongly typed
// text field just stays empty.
std::optional<LocalNotificationRecord> FromJson(const json& j) {
    if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer() ||
        !j.contains("fireAt") || !j["fireAt"].is_number())
        return std::nullopt;
    LocalNotificationRecord n;
    n.id = j["id"].get<int>();
    n.fireAt = j["fireAt"].get<double>();
    for (auto [field, target] :
         {std::pair{"title", &n.title}, std::pair{"body", &n.body}, std::pair{"icon", &n.icon}}) {
        if (j.contains(field) && j[field].is_string()) *target = j[field].get<std::string>();
    }
    return n;
}

// The program's path when `name` is one found in PATH (or a path to an executable).
std::optional<std::string> FindProgram(const std::string& name) {
    if (name.empty() || name == "none") return std::nullopt;
    // A name with a slash is taken as a path and is not looked up in PATH.
    if (name.find('/') != std::string::npos) {
        return ::access(name.c_str(), X_OK) == 0 ? std::optional(name) : std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        // With "/usr/bin:/bin" the colon is at 8, so dir is "/usr/bin" and "/bin" remains; the
        // next find gives npos, dir takes the rest and the emptied view ends the loop.
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

void EraseId(std::vector<LocalNotificationRecord>& list, int id) {
    std::erase_if(list, [id](const LocalNotificationRecord& n) { return n.id == id; });
}

}  // namespace

NotificationService::Config NotificationService::ConfigFromSettings() {
    Config config;
    try {
        config.file = DataDirectory::File(kFileName);
    } catch (const DataDirectoryError& e) {
        // Without a data directory nothing is kept across runs; the service still answers.
        Log::Error(std::string("services: ") + e.what());
    }
    config.denyAuthorization = Settings::GetBool("notifications.deny", false);
    config.failAdd = Settings::GetBool("notifications.fail_add", false);
    config.notifier = Settings::Get("notifications.notifier", "notify-send");
    return config;
}

// _file is built from the member _config, since the parameter has been moved from by then; _config
// must therefore stay declared before _file.
NotificationService::NotificationService(Config config)
    : _config(std::move(config)), _file(_config.file, DataFile::Notifications) {
    load();
    _hook = Engine::AddFrameHook(FramePhase::PollPlatform, [this] { Poll(); });
}

NotificationService::~NotificationService() {
    // The hook's lambda holds this, so it must be gone before the members are destroyed.
    Engine::RemoveFrameHook(_hook);
    reapChildren(false);
}

// A malformed entry is logged and dropped, and the next save writes the file without it.
void NotificationService::load() {
    const json state = _file.Read(json::object());
    for (auto [key, target] :
         {std::pair{"pending", &_pending}, std::pair{"delivered", &_delivered}}) {
        if (!state.contains(key) || !state[key].is_array()) continue;
        for (const json& entry : state[key]) {
            if (auto n = FromJson(entry))
                target->push_back(std::move(*n));
            else
                Log::Error("notifications: an entry is not a notification: " + entry.dump());
        }
    }
}

void NotificationService::save() const {
    json pending = json::array(), delivered = json::array();
    for (const auto& n : _pending)
        pending.push_back(ToJson(n));
    for (const auto& n : _delivered)
        delivered.push_back(ToJson(n));
    _file.Write({{"pending", pending}, {"delivered", delivered}});
}

void NotificationService::RequestAuthorization(Answer answer) {
    _answers.Post([this, answer = std::move(answer)] {
        if (!answer) return;
        if (_config.denyAuthorization)
            answer(false, "NotAuthorized: the player declined (notifications.deny)");
        else
            answer(true, {});
    });
}

void NotificationService::Add(LocalNotificationRecord notification, double delaySeconds,
                              Answer answer) {
    // A refused request leaves both lists and the file untouched.
    if (_config.failAdd) {
        _answers.Post([answer = std::move(answer)] {
            if (answer)
                answer(false,
                       "Error: the notification could not be scheduled (notifications.fail_add)");
        });
        return;
    }
    // Must precede EraseId: if id 7 was due at 100 and is added again at 105 with a delay of 60,
    // the old one is delivered and the new one fires at 165.
    deliverDue();
    notification.fireAt = Clock::WallNow() + std::max(delaySeconds, 0.0);
    EraseId(_pending, notification.id);
    _pending.push_back(std::move(notification));
    save();
    _answers.Post([answer = std::move(answer)] {
        if (answer) answer(true, {});
    });
}

void NotificationService::RemovePending(int id) {
    deliverDue();
    const std::size_t before = _pending.size();
    EraseId(_pending, id);
    // Writes only when an entry went; deliverDue has already saved its own changes.
    if (_pending.size() != before) save();
}

void NotificationService::RemoveDelivered(int id) {
    const std::size_t before = _delivered.size();
    EraseId(_delivered, id);
    if (_delivered.size() != before) save();
}

void NotificationService::RemoveAllPending() {
    deliverDue();
    if (_pending.empty()) return;
    _pending.clear();
    save();
}

void NotificationService::Tap(int id) {
    const auto it = std::find_if(_delivered.begin(), _delivered.end(),
                                 [id](const LocalNotificationRecord& n) { return n.id == id; });
    if (it == _delivered.end()) return;
    // A copy, so it outlives later changes to the delivered list; the tapped entry itself stays in
    // that list.
    _lastOpened = *it;
    if (_onTap) _onTap(*_lastOpened);
}

void NotificationService::Poll() {
    if (!_children.empty()) reapChildren(false);
    deliverDue();
}

// Due entries leave _pending before any handler runs, and the last loop walks a local vector, so a
// handler may call Add or RemovePending without disturbing it.
void NotificationService::deliverDue() {
    if (_pending.empty()) return;
    const double now = Clock::WallNow();
    std::vector<LocalNotificationRecord> due;
    for (auto it = _pending.begin(); it != _pending.end();) {
        // At now = 100, entries for 90 and 100 are due and one for 130 stays.
        if (it->fireAt <= now) {
            due.push_back(std::move(*it));
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    if (due.empty()) return;
    for (const auto& n : due) {
        // Keeps one delivered entry per id, the latest, at the end of the list.
        EraseId(_delivered, n.id);
        _delivered.push_back(n);
    }
    // Stored before it is shown, so a crash cannot show it twice.
    save();
    for (const auto& n : due) {
        present(n);
        if (_onDelivered) _onDelivered(n);
    }
}

void NotificationService::present(const LocalNotificationRecord& n) {
    const auto program = FindProgram(_config.notifier);
    if (!program) {
        Log::Info("notifications: " + n.title + " - " + n.body);
        return;
    }
    std::string icon = "--icon=" + IconArgument(n.icon);
    // "--" ends the options: a title or body starting with '-' is just text.
    std::vector<std::string> args = {*program, "--app-name=Idle Mart", icon, "--", n.title, n.body};
    // These pointers refer into args, which must not change from here until the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // No shell is involved, so quotes or spaces in a title stay plain text. The pid is kept for
    // reapChildren to collect.
    if (posix_spawn(&pid, program->c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
        _children.push_back(pid);
    } else {
        Log::Warning("notifications: could not start " + *program);
    }
}

// Without wait, waitpid gives 0 for a child still running, which stays listed; the pid of an ended
// child or -1 for an error removes it.
void NotificationService::reapChildren(bool wait) {
    std::erase_if(_children,
                  [wait](pid_t pid) { return ::waitpid(pid, nullptr, wait ? 0 : WNOHANG) != 0; });
}

}  // namespace engine
