/*
 * Turns a log entry into one text line on standard error, or passes its level and bare message to
 * a sink if one is set. The sink replaces the standard error output and does not add to it.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <string>

namespace engine {

namespace {
Log::Sink g_sink = nullptr;
void* g_sinkUser = nullptr;
}  // namespace

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "info";
}

void Log::SetSink(Sink sink, void* user) {
    g_sink = sink;
    g_sinkUser = user;
}

void Log::Write(LogLevel level, std::string_view message) {
    if (g_sink) {
        g_sink(level, message, g_sinkUser);
        return;
    }
    // One fwrite per line so that lines of different threads never interleave mid-line.
    std::string line;
    // The 12 covers the longest level name, "exception" with 9 characters, plus ": " and the
    // newline.
    line.reserve(message.size() + 12);
    line.append(LevelName(level)).append(": ").append(message).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace engine
