#pragma once
// The engine's own log: one line per entry on standard error, "level: message".
// Framework code logs through CUtility::Debug, which gates on its own switch and ends here.

#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

class Log {
public:
    static void Write(LogLevel level, std::string_view message);
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    // Where entries go: standard error by default; tests capture entries with a sink.
    using Sink = void (*)(LogLevel, std::string_view, void* user);
    static void SetSink(Sink sink, void* user);
    static std::string_view LevelName(LogLevel level);
};

}  // namespace engine
