/*
 * Turns a raw request target into a decoded path and parameters, and builds JSON error answers.
 * ParseTarget cuts the target at its separators first and only then has PercentDecode decode the
 * pieces, so an encoded separator stays part of its value.
 */
#include "server/HttpMessage.h"

#include <nlohmann/json.hpp>

namespace idlemart::server {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// An absent key and an empty value look the same here; callers that must tell them apart use
// ParamCount.
std::string Request::Param(const std::string& key) const {
    const auto found = params.find(key);
    return found == params.end() ? std::string() : found->second;
}

Response JsonError(int status, std::string_view message) {
    Response response;
    response.status = status;
    // Serialising through the JSON library escapes quotes and control characters in the message.
    response.body = nlohmann::json{{"error", std::string(message)}}.dump();
    response.contentType = "application/json; charset=utf-8";
    return response;
}

// Decodes in a single pass, so "%2541" yields "%41" and not "A". After a failure out holds what
// was decoded up to the broken escape.
bool PercentDecode(std::string_view text, std::string& out, bool plusIsSpace) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Two characters must follow the percent sign: "%4" has size 2 and fails, "%41" has
            // size 3 and passes.
            if (i + 2 >= text.size()) return false;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return false;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return true;
}

bool ParseTarget(Request& request) {
    request.path.clear();
    request.params.clear();
    const std::string_view target = request.target;
    if (target.empty() || target.front() != '/') return false;
    const std::size_t question = target.find('?');
    // Without a question mark substr takes the whole target. A plus sign in the path stays a plus;
    // it means a space only in the query.
    if (!PercentDecode(target.substr(0, question), request.path, false)) return false;
    if (question == std::string_view::npos) return true;

    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // Moves on before the pair is examined, so that skipping an empty pair, as in "a=1&&b=2",
        // still advances the loop.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        // Only the first equals sign separates: "a=b=c" gives key "a" with value "b=c", and a bare
        // "a" gets an empty value.
        const std::size_t eq = pair.find('=');
        std::string key, value;
        if (!PercentDecode(pair.substr(0, eq), key, true)) return false;
        if (eq != std::string_view::npos && !PercentDecode(pair.substr(eq + 1), value, true)) {
            return false;
        }
        request.params.emplace(std::move(key), std::move(value));
    }
    return true;
}

}  // namespace idlemart::server
