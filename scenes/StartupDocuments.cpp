/*
 * Turns the text of the two startup documents into plain records and judges whether their contents
 * can be used. Reading and judging are separate steps: a reader gives nullopt only for a body that
 * is not a JSON object, so a record of empty fields still comes back and has to pass NamesAServer,
 * ServerSeconds or CompareVersion. No state is kept between calls.
 */
#include "scenes/StartupDocuments.h"

#include <charconv>
#include <vector>

#include "framework/runtime/DateTime.h"
#include "framework/web/CJson.h"

namespace StartupDocuments {

namespace {

// Every piece between dots as a 32-bit decimal number; nullopt when one is not.
std::optional<std::vector<std::int32_t>> VersionPieces(std::string_view text) {
    std::vector<std::int32_t> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view piece = text.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // from_chars stops at the first character it can't use, so "3b" yields 3 and only the end
        // check rejects it; a number beyond 32 bits fails through error. A trailing dot, as in
        // "1.2.", leaves an empty last piece and rejects the whole text.
        if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) {
            return std::nullopt;
        }
        pieces.push_back(value);
        if (dot == std::string_view::npos) return pieces;
        start = dot + 1;
    }
}

}  // namespace

std::optional<zuUrlDataSet> ReadUrlDataSet(std::string_view body) {
    const auto document = CUtility::CJson::ParseObject(body);
    if (!document) return std::nullopt;
    const nlohmann::json& server = CUtility::CJson::GetObject(*document, "billingServer");
    zuUrlDataSet set;
    set.billingServer.protocol = CUtility::CJson::GetString(server, "protocol");
    set.billingServer.host = CUtility::CJson::GetString(server, "host");
    set.billingServer.port = CUtility::CJson::GetInt32(server, "port");
    set.billingServer.timeout = CUtility::CJson::GetInt32(server, "timeout");
    return set;
}

std::optional<zuServerData> ReadServerData(std::string_view body) {
    const auto document = CUtility::CJson::ParseObject(body);
    if (!document) return std::nullopt;
    return zuServerData{CUtility::CJson::GetString(*document, "time"),
                        CUtility::CJson::GetString(*document, "version")};
}

// A missing port reads as 0 and fails here; only a negative one passes as no port.
bool NamesAServer(const zuUrlData& server) {
    return !server.protocol.empty() && !server.host.empty() &&
           (server.port < 0 || (server.port >= 1 && server.port <= 65535));
}

std::optional<double> ServerSeconds(std::string_view time) {
    const auto moment = CUtility::DateTime::TryParseExact(time, kServerTimeFormat);
    if (!moment) return std::nullopt;
    return moment->totalSeconds();
}

VersionVerdict CompareVersion(std::string_view installed, std::string_view newest) {
    const auto mine = VersionPieces(installed);
    const auto theirs = VersionPieces(newest);
    if (!mine || !theirs) return VersionVerdict::Unreadable;
    // The first differing position decides: 2.0 against 1.9 is Current, whatever follows. Extra
    // installed positions are not looked at, so 1.2.3 against 1.2 is Current too.
    for (std::size_t i = 0; i < theirs->size(); ++i) {
        const std::int32_t own = i < mine->size() ? (*mine)[i] : 0;
        if (own != (*theirs)[i]) {
            return own < (*theirs)[i] ? VersionVerdict::Older : VersionVerdict::Current;
        }
    }
    return VersionVerdict::Current;
}

}  // namespace StartupDocuments
