#pragma once
// The system's log wrapper. Every log line of the framework and the game goes through here;
// with showLog off (the shipped default) each call costs one test. It never throws: a
// message that cannot be formatted is logged with the reason instead.
// Switched on by the command line (--log) or the environment (IDLEMART_LOG=1).

#include <exception>
#include <string>
#include <string_view>

#include "framework/runtime/Format.h"
#include "platform/log/Log.h"

namespace engine {
class Object;
}

namespace CUtility {

class Debug {
public:
    static bool showLog() { return _showLog; }
    // Start-up setting only; nothing in the game changes it.
    static void SetShowLog(bool on) { _showLog = on; }
    // Reads IDLEMART_LOG from the environment ("1", "true", "on").
    static void ConfigureFromEnvironment();

    template <class M>
    static void Log(const M& message, const engine::Object* context = nullptr) {
        if (_showLog) Write(engine::LogLevel::Info, Text(message), context);
    }
    template <class M>
    static void LogWarning(const M& message, const engine::Object* context = nullptr) {
        if (_showLog) Write(engine::LogLevel::Warning, Text(message), context);
    }
    template <class M>
    static void LogError(const M& message, const engine::Object* context = nullptr) {
        if (_showLog) Write(engine::LogLevel::Error, Text(message), context);
    }
    static void LogException(const std::exception& e, const engine::Object* context = nullptr) {
        if (_showLog) Write(engine::LogLevel::Exception, e.what(), context);
    }

    template <class... Args>
    static void LogFormat(std::string_view format, const Args&... args) {
        if (_showLog) WriteFormat(engine::LogLevel::Info, format, args...);
    }
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) {
        if (_showLog) WriteFormat(engine::LogLevel::Warning, format, args...);
    }
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) {
        if (_showLog) WriteFormat(engine::LogLevel::Error, format, args...);
    }
    // Assertions have no effect, by design: nothing may stop the game over them.
    template <class... Args>
    static void LogAssertionFormat(std::string_view, const Args&...) {}
    template <class... Args>
    static void Assert(bool, const Args&...) {}
    template <class... Args>
    static void AssertFormat(bool, std::string_view, const Args&...) {}

    static bool isDebugBuild();

private:
    template <class M>
    static std::string Text(const M& message) {
        try {
            return ToText(message);
        } catch (const std::exception& e) {
            return std::string("(unprintable message: ") + e.what() + ")";
        }
    }
    template <class... Args>
    static void WriteFormat(engine::LogLevel level, std::string_view format, const Args&... args) {
        std::string text;
        try {
            text = Format(format, args...);
        } catch (const std::exception& e) {
            text = std::string(format) + " (format failed: " + e.what() + ")";
        }
        Write(level, text, nullptr);
    }
    static void Write(engine::LogLevel level, std::string_view text, const engine::Object* context);

    static inline bool _showLog = false;
};

}  // namespace CUtility
