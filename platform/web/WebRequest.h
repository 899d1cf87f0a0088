#pragma once
// HTTP GET on libcurl's multi interface, driven from the main loop: no threads, no callbacks
// into the caller. Send, then wait until isDone() (a routine can co_yield the request itself),
// then read responseCode() and text().
//
//   auto request = engine::WebRequest::Get(url);
//   request->setTimeout(10);
//   co_yield request->SendWebRequest();
//   if (request->responseCode() == 200) Use(request->text());
//
// responseCode() is the HTTP status of a complete response. Every failure without one (no
// connection, time-out, rejected certificate, a transfer cut off or over the size limit) reads
// 0 with an empty text(), so a truncated body is never taken for an answer; result() and
// error() tell why. Over TLS, a body that ends with the connection (no length, not chunked) is
// complete only when the server ended TLS with close_notify.
//
// Trust: a request with a CertificateHandler trusts what the handler accepts (https only).
// Without one, the system trust store plus the certificates in the file named by setting
// "web.trust_anchor" (PEM; optional) are trusted. Host names are always checked against the
// certificate. A request that starts on https is never redirected to plain http, with or
// without a handler.
// Every request uses a fresh connection and no TLS session reuse, so a connection checked one
// way is never used by a request that asked for the other.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/routine/YieldInstruction.h"
#include "platform/web/CertificateHandler.h"

namespace engine {

class WebRequestPump;

enum class WebResult {
    NotSent,
    InProgress,
    Success,              // a response with status below 400
    ProtocolError,        // a response with status 400 or above
    ConnectionError,      // no connection, TLS failure, cut-off transfer
    CertificateRejected,  // the certificate handler said no
    TimedOut,
    TooLarge,  // the body passed maxResponseBytes
    Aborted,
};

class WebRequest final : public CustomYieldInstruction {
public:
    static std::unique_ptr<WebRequest> Get(std::string url);

    explicit WebRequest(std::string url);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the transfer on the pump and returns at once; the returned wait object is the
    // request itself and keeps a routine waiting until the request is done. Sending twice does
    // nothing.
    CustomYieldInstruction* SendWebRequest();
    CustomYieldInstruction* SendWebRequest(WebRequestPump& pump);
    // Stops a pending transfer: done, result Aborted, code 0.
    void Abort();

    const std::string& url() const { return _url; }
    // Whole-transfer time-out in seconds; 0 for none. Set before sending.
    int timeout() const { return _timeoutSeconds; }
    void setTimeout(int seconds) { _timeoutSeconds = seconds < 0 ? 0 : seconds; }
    const std::shared_ptr<CertificateHandler>& certificateHandler() const { return _handler; }
    void setCertificateHandler(std::shared_ptr<CertificateHandler> handler) {
        _handler = std::move(handler);
    }
    // When true (the default), ending this request disposes its certificate handler; shared
    // handlers are marked false.
    bool disposeCertificateHandlerOnDispose = true;
    // Bodies larger than this fail with TooLarge.
    std::size_t maxResponseBytes = 8u << 20;

    bool isDone() const { return _done; }
    // Download progress, 0 to 1; 1 once done.
    float progress() const;
    long responseCode() const { return _responseCode; }
    const std::string& text() const { return _text; }
    const std::string& error() const { return _error; }
    WebResult result() const { return _result; }

    bool keepWaiting() override { return !_done; }

    // Percent-encoding of the UTF-8 bytes of a query value: unreserved characters
    // (A-Z a-z 0-9 - . _ ~) are kept, every other byte becomes %XX.
    static std::string EscapeURL(std::string_view value);

private:
    friend class WebRequestPump;
    struct Transfer;

    void* curlHandle() const;           // the CURL easy handle while a transfer exists
    void finish(int curlCode);          // called by the pump when curl is done
    void detach(std::string_view why);  // the pump is going away

    std::string _url;
    int _timeoutSeconds = 0;
    std::shared_ptr<CertificateHandler> _handler;

    std::unique_ptr<Transfer> _transfer;
    WebRequestPump* _pump = nullptr;
    bool _sent = false;
    bool _done = false;
    long _responseCode = 0;
    std::string _text;
    std::string _error;
    WebResult _result = WebResult::NotSent;
};

}  // namespace engine
