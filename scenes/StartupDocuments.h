#pragma once
// The two documents the intro reads at every start, and the rules it applies to them.
//
// The endpoint settings document: {"billingServer": {"protocol", "host", "port", "timeout"}}.
// The server data document: {"time": "yyyy-MM-dd HH:mm:ss", "version": "1.2.3"}.
// Fields are matched by name; a missing field reads as empty ("" or 0), a document that is
// not a JSON object reads as none.
//
// Rules for what the documents leave open:
// - A time that does not have the exact form (or names no real moment) gives no server time:
//   the game then runs as without a server, paying no idle earnings.
// - The version gate compares position by position over the server's positions; a position the
//   installed version lacks counts as 0 (installed 1.0 is older than 1.0.1).
// - An endpoint record without a protocol or a host, or with a port outside 1..65535 (a
//   negative port means none), names no server: the intro keeps its built-in settings, or a
//   document such as "{}" would cut the game off its server for the whole session.
// - A version piece on either side that is not a 32-bit decimal number, or a missing or empty
//   server version, makes no cut: a broken document must never lock a player out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct zuUrlData {
    std::string protocol;
    std::string host;
    std::int32_t port = 0;
    std::int32_t timeout = 0;
};

struct zuUrlDataSet {
    zuUrlData billingServer;
};

struct zuServerData {
    std::string time;
    std::string version;
};

namespace StartupDocuments {

inline constexpr std::string_view kServerTimeFormat = "yyyy-MM-dd HH:mm:ss";

std::optional<zuUrlDataSet> ReadUrlDataSet(std::string_view body);
std::optional<zuServerData> ReadServerData(std::string_view body);

// Whether the record names a server that requests can be sent to (see the rules above).
bool NamesAServer(const zuUrlData& server);

// Seconds from 0001-01-01 00:00:00 to the moment the text names; nullopt when it does not have
// the exact form.
std::optional<double> ServerSeconds(std::string_view time);

enum class VersionVerdict { Current, Older, Unreadable };
// Installed against the newest version the server names.
VersionVerdict CompareVersion(std::string_view installed, std::string_view newest);

}  // namespace StartupDocuments
