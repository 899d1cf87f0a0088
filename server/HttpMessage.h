#pragma once
// The server's view of one HTTP request and its answer, independent of the transport, so that
// the resources can be called directly (tests) and served by HttpServer alike.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace idlemart::server {

struct Request {
    std::string method;
    std::string target;         // as received: path and query, still encoded
    std::string path;           // the target's path, percent-decoded
    std::string remoteAddress;  // empty when unknown
    // The query's parameters, decoded; a key given twice is kept twice.
    std::multimap<std::string, std::string> params;

    std::size_t ParamCount(const std::string& key) const { return params.count(key); }
    // The first value of the key, or empty.
    std::string Param(const std::string& key) const;
};

// Fills path and params from target. False when the target is not an origin-form path ("/..."),
// or its percent-encoding is broken; path and params are then unspecified.
bool ParseTarget(Request& request);

// Decodes %XX escapes (and '+' as a space when plusIsSpace); false on a broken escape.
bool PercentDecode(std::string_view text, std::string& out, bool plusIsSpace);

struct Response {
    int status = 200;
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    double delaySeconds = 0.0;  // the transport waits this long before answering
    // Never answered: the transport holds the connection for delaySeconds, then closes it
    // without a byte (a server that accepts and stays silent).
    bool silent = false;
};

// A JSON error answer: {"error": message}.
Response JsonError(int status, std::string_view message);

}  // namespace idlemart::server
