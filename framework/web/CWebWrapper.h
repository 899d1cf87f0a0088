#pragma once
// The game server's endpoint, the addresses of the game's web resources, GET requests with
// query parameters, and the server time learned at start-up.
//
// Settings (engine::Settings), read when the wrapper is created; they stand in for the values
// the scene editor held:
//   web.protocol         scheme of the game server's addresses            "https"
//   web.host             host of the game server                          "127.0.0.1"
//   web.port             port; negative for none                          37440
//   web.timeout          time-out of every request, seconds               10
//   web.use_certificate  pin the game server's certificate for /main      true
//   web.url_data         address of the endpoint settings document
//                                          "https://127.0.0.1:37440/endpoints.json"
//   web.official_page    address of the game's official web page          "" (none)
// Read elsewhere: web.pinned_certificate (CPublicKey: the certificate file whose public key is
// pinned) and web.trust_anchor (engine::WebRequest: an extra trusted certificate for requests
// that are not pinned). In development, scripts/play points both at the development server's
// certificate.
//
// The endpoint fields are overwritten once per start from the endpoint settings document.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/runtime/CSingleton.h"
#include "platform/time/Clock.h"
#include "platform/web/WebRequest.h"

namespace CUtility {

class CWebWrapper : public CSingleton<CWebWrapper> {
public:
    static constexpr std::string_view kTypeName = "CUtility.CWebWrapper";

    static constexpr std::string_view kDefaultProtocol = "https";
    static constexpr std::string_view kDefaultHost = "127.0.0.1";
    static constexpr int kDefaultPort = 37440;
    static constexpr int kDefaultTimeout = 10;
    static constexpr bool kDefaultUseCertificate = true;
    static constexpr std::string_view kDefaultUrlData = "https://127.0.0.1:37440/endpoints.json";

    // Query pairs in the order they are sent.
    using Query = std::vector<std::pair<std::string, std::string>>;

    // A GET request for uri, with the query appended, not yet sent. With useCertificate the
    // request is pinned through the shared CCertificateHandler, which the request does not
    // dispose. The time-out is `timeout` seconds.
    static std::unique_ptr<engine::WebRequest> Get(std::string_view uri, const Query& query,
                                                   bool useCertificate);
    static std::unique_ptr<engine::WebRequest> Get(std::string_view uri, bool useCertificate) {
        return Get(uri, Query{}, useCertificate);
    }
    // uri + "?" + key=escaped(value) joined by "&"; uri unchanged for an empty query.
    static std::string BuildUrl(std::string_view uri, const Query& query);

    static const std::string& protocol() { return Instance()->_protocol; }
    static void set_protocol(std::string value) { Instance()->_protocol = std::move(value); }
    static const std::string& host() { return Instance()->_host; }
    static void set_host(std::string value) { Instance()->_host = std::move(value); }
    static int port() { return Instance()->_port; }
    static void set_port(int value) { Instance()->_port = value; }
    static int timeout() { return Instance()->_timeout; }
    static void set_timeout(int value) { Instance()->_timeout = value; }
    static bool useCertificate() { return Instance()->_useCertificate; }
    static void set_useCertificate(bool value) { Instance()->_useCertificate = value; }

    // "" for a negative port, else ":" and the port.
    static std::string portString();
    static const std::string& urlOfficialPage() { return Instance()->_urlOfficialPage; }
    static const std::string& urlUrlData() { return Instance()->_urlUrlData; }
    static std::string urlServerData();         // protocol://host[:port]/main
    static std::string urlBillingValidation();  // protocol://host[:port]/billing/validation

    // Seconds since 0001-01-01 00:00:00 on the server's clock when the server data arrived;
    // -1 until then. Setting it restarts the stopwatch.
    static double serverTime() { return Instance()->_serverTime; }
    static void set_serverTime(double value);
    // serverTime plus the stopwatch's elapsed seconds; -1 while no server time is known.
    static double currentServerTime();

    const engine::Stopwatch& timer() const { return _timer; }

protected:
    void init() override;

private:
    std::string _protocol{kDefaultProtocol};
    std::string _host{kDefaultHost};
    int _port = kDefaultPort;
    int _timeout = kDefaultTimeout;
    bool _useCertificate = kDefaultUseCertificate;
    engine::Stopwatch _timer;
    std::string _urlOfficialPage;
    std::string _urlUrlData{kDefaultUrlData};
    double _serverTime = -1.0;
};

}  // namespace CUtility
