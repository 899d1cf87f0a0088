/*
 * Holds the server endpoint and builds addresses and requests from it. init fills the fields from
 * the settings, and the setters may replace them later; addresses are put together on each call,
 * so they follow the current values. Get combines BuildUrl, the time-out and the optional pinning
 * into one request. The server clock is a stored moment plus a stopwatch, and the two are changed
 * together.
 */
#include "framework/web/CWebWrapper.h"

#include <limits>

#include "framework/web/CCertificateHandler.h"
#include "platform/app/Settings.h"

namespace CUtility {

namespace {

int ReadInt(std::string_view key, int fallback) {
    // Read as 64 bits, so a value too large for int is noticed and replaced instead of being cut
    // to some other number.
    const std::int64_t value = engine::Settings::GetInt(key, fallback);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        Debug::LogWarningFormat("{0} : {1} = {2} is out of range; {3} is used",
                                CWebWrapper::kTypeName, key, value, fallback);
        return fallback;
    }
    return static_cast<int>(value);
}

}  // namespace

void CWebWrapper::init() {
    using engine::Settings;
    _protocol = Settings::Get("web.protocol", kDefaultProtocol);
    _host = Settings::Get("web.host", kDefaultHost);
    _port = ReadInt("web.port", kDefaultPort);
    _timeout = ReadInt("web.timeout", kDefaultTimeout);
    _useCertificate = Settings::GetBool("web.use_certificate", kDefaultUseCertificate);
    _urlUrlData = Settings::Get("web.url_data", kDefaultUrlData);
    _urlOfficialPage = Settings::Get("web.official_page", "");
}

std::unique_ptr<engine::WebRequest> CWebWrapper::Get(std::string_view uri, const Query& query,
                                                     bool useCertificate) {
    auto request = engine::WebRequest::Get(BuildUrl(uri, query));
    // A time-out of 0 would let a request wait for ever (a document without "timeout" reads
    // as 0), so only positive values are taken.
    const int seconds = timeout();
    request->setTimeout(seconds > 0 ? seconds : kDefaultTimeout);
    if (useCertificate) request->setCertificateHandler(CCertificateHandler::Instance());
    // The handler is one instance shared by all pinned requests, so the end of one request must
    // not dispose it for the next.
    request->disposeCertificateHandlerOnDispose = false;
    return request;
}

std::string CWebWrapper::BuildUrl(std::string_view uri, const Query& query) {
    std::string url(uri);
    if (query.empty()) return url;
    url += '?';
    for (const auto& [key, value] : query) {
        // Only values are escaped; keys go in as they are and must already be fit for a URL.
        url += key;
        url += '=';
        url += engine::WebRequest::EscapeURL(value);
        url += '&';
    }
    // Drops the last '&': the pairs a=1 and b=2 have produced "?a=1&b=2&". The early return for an
    // empty query ensures there is one to drop.
    url.pop_back();
    return url;
}

std::string CWebWrapper::portString() {
    const int value = port();
    return value < 0 ? std::string() : Format(":{0}", value);
}

std::string CWebWrapper::urlServerData() {
    return protocol() + "://" + host() + portString() + "/main";
}

std::string CWebWrapper::urlBillingValidation() {
    return protocol() + "://" + host() + portString() + "/billing/validation";
}

void CWebWrapper::set_serverTime(double value) {
    CWebWrapper* self = Instance();
    self->_serverTime = value;
    // Restarted with each new value, since currentServerTime adds the time elapsed from this
    // point.
    self->_timer.Restart();
}

double CWebWrapper::currentServerTime() {
    const CWebWrapper* self = Instance();
    // Without this check the elapsed seconds would be added to the -1 marker and look like a time.
    // With 1000 stored, a call 5 seconds later gives 1005.
    if (self->_serverTime < 0) return -1.0;
    return self->_serverTime + self->_timer.elapsedSeconds();
}

}  // namespace CUtility
