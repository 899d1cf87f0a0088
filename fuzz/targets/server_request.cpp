// A request as the game server's transport hands it on: the target parsed into path and
// parameters, the resource answered, the request logged.
//   input: method NUL target
// A validation answered 200 carries a token that verifies; the log line holds no control
// character and nothing of the query, which carries purchase tokens.
#include <algorithm>
#include <chrono>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "server/GameServer.h"
#include "server/HttpMessage.h"
#include "token/PurchaseToken.h"

namespace {

constexpr std::string_view kSecret = "fuzz-secret";

const idlemart::server::GameServer& Server() {
    static const idlemart::server::GameServer server = [] {
        idlemart::server::ServerOptions options;
        options.secret = std::string(kSecret);
        return idlemart::server::GameServer(options, [] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
        });
    }();
    return server;
}

}  // namespace

IDLEMART_FUZZ_TARGET(server_request) {
    using namespace idlemart::server;
    const auto pieces = idlemart::fuzz::SplitPieces(idlemart::fuzz::AsText(data, size), 2);
    Request request;
    request.method = std::string(pieces[0]);
    request.target = std::string(pieces[1]);
    request.remoteAddress = "127.0.0.1";

    // As the transport does: a target that does not parse is answered 400 without a path.
    Response response;
    if (ParseTarget(request)) {
        FUZZ_CHECK(!request.path.empty() && request.path.front() == '/');
        response = Server().Handle(request);
    } else {
        request.path.clear();
        response = JsonError(400, "malformed request target");
    }
    FUZZ_CHECK(response.status >= 200 && response.status <= 599);

    if (response.status == 200 && request.path == "/billing/validation") {
        for (const char* key : {"packageName", "productId", "token", "platform"})
            FUZZ_CHECK(request.ParamCount(key) == 1 && !request.Param(key).empty());
        FUZZ_CHECK(idlemart::token::VerifyPurchaseToken(kSecret, request.Param("packageName"),
                                                        request.Param("productId"),
                                                        request.Param("token")));
    }

    const std::string line = GameServer::LogLine(request, response);
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        FUZZ_CHECK(byte >= 0x20 && byte != 0x7F);
    }
    // The query's content never reaches the log: the same request with its query blanked logs
    // the same line (after the time stamp, which may tick between the two calls).
    if (const std::size_t mark = request.target.find('?'); mark != std::string::npos) {
        Request blanked = request;
        std::fill(blanked.target.begin() + static_cast<std::ptrdiff_t>(mark) + 1,
                  blanked.target.end(), '*');
        const std::string other = GameServer::LogLine(blanked, response);
        FUZZ_CHECK(line.size() == other.size() && line.substr(19) == other.substr(19));
    }
    return 0;
}
