/*
 * Reads the logging switch from the environment and passes log lines to the engine, adding the
 * context object's name in parentheses when there is one.
 */
#include "framework/runtime/Debug.h"

#include <cstdlib>

#include "platform/object/Object.h"

namespace CUtility {

void Debug::ConfigureFromEnvironment() {
    if (const char* v = std::getenv("IDLEMART_LOG")) {
        const std::string_view s = v;
        // The comparison is exact, and any other value leaves the flag as it was.
        if (s == "1" || s == "true" || s == "on" || s == "yes") _showLog = true;
    }
}

bool Debug::isDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void Debug::Write(engine::LogLevel level, std::string_view text, const engine::Object* context) {
    if (context == nullptr) {
        engine::Log::Write(level, text);
        return;
    }
    std::string line(text);
    line.append(" (").append(context->name()).append(")");
    engine::Log::Write(level, line);
}

}  // namespace CUtility
