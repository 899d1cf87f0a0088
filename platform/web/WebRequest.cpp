/*
 * Carries out a GET with one libcurl easy handle per request. SendWebRequest builds a Transfer,
 * sets the options and hands the request to a pump; curl then calls the Transfer's static
 * functions, which gather the body and note facts that curl's result code does not carry. finish
 * turns that code and those notes into the public result and frees the Transfer. Curl and OpenSSL
 * hold raw pointers to the Transfer, so it must stay at one address until its handle is off the
 * pump and its TLS contexts are unhooked.
 */
#include "platform/web/WebRequest.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/app/Settings.h"
#include "platform/log/Log.h"
#include "platform/web/WebRequestPump.h"

namespace engine {

namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Deleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct SslContextDeleter {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};

// Where a TLS context keeps the transfer that watches it.
int TransferIndex() {
    // One slot number for the whole process, reserved on the first call. It is negative if OpenSSL
    // could not reserve one.
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// Only the text is folded, so the prefix must be given in lower case: "Content-Length: 5" matches
// "content-length:". Just ASCII letters are folded, whatever the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[i]) return false;
    }
    return true;
}

// A long because curl_easy_setopt is variadic and reads this option as a long; an int could be
// misread.
constexpr long kMaxRedirects = 5;
constexpr const char* kUserAgent = "IdleMart/1.0";
constexpr const char* kLoopbackHosts = "localhost,127.0.0.1,::1";

// Loopback never goes through a proxy; whatever else the environment says still applies.
std::string NoProxyList() {
    std::string list = kLoopbackHosts;
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value) {
            list += ',';
            list += value;
            break;
        }
    }
    return list;
}

// The scheme is case-insensitive: "HTTPS://" is TLS too.
bool StartsWithHttps(std::string_view url) {
    return StartsWithNoCase(url, "https:");
}

}  // namespace

// The state of one send, reached by the callbacks through the pointer registered with each of
// them. It lives on the heap and is never moved.
struct WebRequest::Transfer {
    WebRequest* owner = nullptr;
    std::unique_ptr<CURL, EasyDeleter> easy;
    // Curl writes its detailed message here; it stays empty when there is none.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string body;
    std::string noProxy;
    std::string trustAnchorFile;
    curl_off_t downloaded = 0;
    curl_off_t downloadTotal = 0;
    // These two flags keep the real cause when a callback stops the transfer, since curl then
    // reports only a general write or TLS error.
    bool tooLarge = false;
    bool handlerRejected = false;
    // Of the last response's header: how its body ends.
    bool lengthKnown = false;
    bool chunked = false;
    // The peer ended TLS with close_notify: a body that ends with the connection is complete.
    bool closeNotify = false;
    // The contexts of this transfer's connections, held so the watch can be taken off them.
    std::vector<std::unique_ptr<SSL_CTX, SslContextDeleter>> watched;

    // The body runs before any member is destroyed. Freeing the easy handle, or closing its
    // connection later, can still raise TLS events; with the slot cleared, OnTlsEvent finds null
    // instead of a dead Transfer.
    ~Transfer() {
        for (const auto& context : watched)
            SSL_CTX_set_ex_data(context.get(), TransferIndex(), nullptr);
    }

    // curl takes a TCP close without close_notify for a clean end of a close-delimited body
    // (with OpenSSL 3 as well), which would let a cut body pass as complete. Record the alert.
    void WatchCloseNotify(SSL_CTX* context) {
        // The extra reference is owned by the list entry made next, and keeps the context alive
        // until the destructor clears its slot. If watching fails, closeNotify stays false and a
        // close-delimited TLS body counts as cut.
        if (TransferIndex() < 0 || SSL_CTX_up_ref(context) != 1) return;
        watched.emplace_back(context);
        SSL_CTX_set_ex_data(context, TransferIndex(), this);
        SSL_CTX_set_info_callback(context, &Transfer::OnTlsEvent);
    }

    static void OnTlsEvent(const SSL* ssl, int where, int value) {
        // Alerts we send (curl closing) carry SSL_CB_WRITE, not SSL_CB_READ.
        if ((where & SSL_CB_READ_ALERT) != SSL_CB_READ_ALERT) return;
        // The low byte is the alert's description, the next one its level. A warning-level
        // close_notify arrives as 0x0100, and its low byte 0 is SSL_AD_CLOSE_NOTIFY.
        if ((value & 0xFF) != SSL_AD_CLOSE_NOTIFY) return;
        auto* self =
            static_cast<Transfer*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), TransferIndex()));
        if (self) self->closeNotify = true;
    }

    // A body that ends with the connection is complete over TLS only with close_notify.
    bool CutWithoutCloseNotify(long status) const {
        // Curl itself reports a body shorter than its stated length or one lacking the final
        // chunk, and 204 and 304 have no body to cut.
        if (lengthKnown || chunked || status == 204 || status == 304) return false;
        // HTTP/2 and later frame every body themselves.
        long version = 0;
        if (curl_easy_getinfo(easy.get(), CURLINFO_HTTP_VERSION, &version) == CURLE_OK &&
            version != CURL_HTTP_VERSION_1_0 && version != CURL_HTTP_VERSION_1_1) {
            return false;
        }
        char* scheme = nullptr;
        // If the scheme is unknown the body counts as cut: in doubt the request fails instead of
        // returning a short text.
        if (curl_easy_getinfo(easy.get(), CURLINFO_SCHEME, &scheme) != CURLE_OK || !scheme) {
            return true;
        }
        // Plain http has no closing signal to check, so a body ended by the connection is accepted
        // there.
        return StartsWithNoCase(scheme, "https") && !closeNotify;
    }

    // Curl passes one header line per call, not null-terminated. Returning anything but the full
    // byte count would abort the transfer.
    static std::size_t Header(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        const std::string_view line(data, bytes);
        if (StartsWithNoCase(line, "http/")) {
            // A new response (after a redirect or an interim answer): forget the last one's.
            self->lengthKnown = false;
            self->chunked = false;
            // Otherwise the clean close of a redirecting server's connection would vouch for the
            // body of the next server.
            self->closeNotify = false;
        } else if (StartsWithNoCase(line, "content-length:")) {
            self->lengthKnown = true;
        } else if (StartsWithNoCase(line, "transfer-encoding:")) {
            // 18 is the length of "transfer-encoding:". The value is lowered and searched, so
            // "gzip, Chunked" counts as chunked too.
            std::string value(line.substr(18));
            for (char& c : value)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            self->chunked = value.find("chunked") != std::string::npos;
        }
        return bytes;
    }

    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        // Tested before appending, so the body never grows past the limit. A body of exactly
        // maxResponseBytes passes; one more byte fails.
        if (self->body.size() + bytes > self->owner->maxResponseBytes) {
            self->tooLarge = true;
            return 0;  // makes curl stop with CURLE_WRITE_ERROR
        }
        self->body.append(data, bytes);
        return bytes;
    }

    // Returning 0 lets the transfer go on. The total is 0 while the length is unknown, which
    // progress() allows for.
    static int Progress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
        auto* self = static_cast<Transfer*>(user);
        self->downloadTotal = dlTotal;
        self->downloaded = dlNow;
        return 0;
    }

    // Runs for every new TLS connection of this request, after curl has loaded the system trust
    // store into the context.
    static CURLcode SetUpTls(CURL*, void* sslContext, void* user) {
        auto* self = static_cast<Transfer*>(user);
        auto* context = static_cast<SSL_CTX*>(sslContext);
        self->WatchCloseNotify(context);
        if (self->owner->_handler) {
            // The handler's verdict on the leaf replaces chain verification entirely.
            SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
            // Replaces OpenSSL's own chain check. With SSL_VERIFY_PEER set, a 0 from the callback
            // ends the handshake before the request is sent.
            SSL_CTX_set_cert_verify_callback(context, &Transfer::VerifyWithHandler, self);
        } else if (!self->trustAnchorFile.empty()) {
            // Adds to the store and removes nothing. An unreadable file is only logged, and the
            // connection is then judged by the system store alone.
            AddTrustAnchors(SSL_CTX_get_cert_store(context), self->trustAnchorFile);
        }
        return CURLE_OK;
    }

    static int VerifyWithHandler(X509_STORE_CTX* store, void* user) {
        auto* self = static_cast<Transfer*>(user);
        // Borrowed from the store context, so it must not be freed here.
        X509* leaf = X509_STORE_CTX_get0_cert(store);
        // Starts as a refusal, so a missing leaf, a failed encoding or a missing handler rejects
        // the connection.
        bool accepted = false;
        if (leaf && self->owner->_handler) {
            // With a null output i2d_X509 only returns the length; the second call writes the
            // bytes.
            const int length = i2d_X509(leaf, nullptr);
            if (length > 0) {
                std::vector<std::uint8_t> der(static_cast<std::size_t>(length));
                // i2d_X509 moves the pointer it is given past the written bytes, so it gets a
                // separate variable.
                unsigned char* cursor = der.data();
                if (i2d_X509(leaf, &cursor) == length) {
                    // Callers up the stack are C code in OpenSSL and curl, which an exception must
                    // not unwind through. A std::exception becomes a rejection.
                    try {
                        accepted = self->owner->_handler->ValidateCertificate(der);
                    } catch (const std::exception& e) {
                        Log::Error(std::string("web: certificate handler failed: ") + e.what());
                        accepted = false;
                    }
                }
            }
        }
        if (!accepted) {
            // Lets finish report CertificateRejected; curl sees only a failed TLS connection.
            self->handlerRejected = true;
            X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
            return 0;
        }
        return 1;
    }

    static void AddTrustAnchors(X509_STORE* store, const std::string& file) {
        std::unique_ptr<BIO, BioDeleter> bio(BIO_new_file(file.c_str(), "r"));
        int added = 0;
        if (bio) {
            // Reads one certificate per round, so the file may hold several. The store takes its
            // own reference, and ours is released at the end of each round.
            while (std::unique_ptr<X509, X509Deleter> cert{
                PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)}) {
                // An anchor that is already in the store is not an error.
                if (X509_STORE_add_cert(store, cert.get()) == 1) ++added;
            }
        }
        // Entries left in this thread's OpenSSL error queue could be taken for a failure of the
        // handshake that follows.
        ERR_clear_error();  // the read loop always ends on "no start line"
        if (added == 0) {
            Log::Warning("web: no certificate could be read from the trust anchor file " + file);
        }
    }
};

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_unique<WebRequest>(std::move(url));
}

WebRequest::WebRequest(std::string url) : _url(std::move(url)) {}

WebRequest::~WebRequest() {
    // The easy handle must leave the pump's multi handle before the Transfer frees it.
    if (_pump) _pump->remove(*this);
    _transfer.reset();
    // Disposed last, once no transfer remains whose TLS callback could call the handler.
    if (disposeCertificateHandlerOnDispose && _handler) _handler->Dispose();
}

CustomYieldInstruction* WebRequest::SendWebRequest() {
    return SendWebRequest(WebRequestPump::Default());
}

CustomYieldInstruction* WebRequest::SendWebRequest(WebRequestPump& pump) {
    // _sent is never reset, so an object carries one transfer at most, and a repeated call returns
    // the same wait object.
    if (_sent) return this;
    _sent = true;
    _result = WebResult::InProgress;

    _transfer = std::make_unique<Transfer>();
    Transfer& t = *_transfer;
    t.owner = this;
    t.easy.reset(curl_easy_init());
    if (!t.easy) {
        // Setup failures take the same path as network ones: the request is done at once, and a
        // routine waiting on it does not hang.
        finish(CURLE_FAILED_INIT);
        return this;
    }
    CURL* easy = t.easy.get();
    t.noProxy = NoProxyList();
    if (!_handler) t.trustAnchorFile = Settings::Get("web.trust_anchor", "");

    // A pinned request must never leave TLS, where the pin would not apply; no request that
    // started on TLS is redirected off it, where what it carries would go out in clear.
    const char* protocols = _handler ? "https" : "http,https";
    const char* redirectProtocols = (_handler || StartsWithHttps(_url)) ? "https" : "http,https";
    // ok tracks the options the request cannot go without: the URL, the protocol limits and the
    // TLS hook. Results of the others are not checked.
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, _url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols) == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for time-outs, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, t.noProxy.c_str());
    // Zero leaves the option unset, and curl then sets no limit. 10 seconds are passed as 10000.
    if (_timeoutSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(_timeoutSeconds) * 1000L);
    }
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    // Lets code that holds only the easy handle find its request again.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    // Curl's progress meter is off by default, and Progress would never be called.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);

    // 2 makes curl compare the certificate's names with the host, a check separate from the chain
    // verification that a handler replaces.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Each request checks its own connection: no reuse of connections, TLS sessions or the
    // cached trust store (the anchor is added to the store per connection).
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    if (_handler) {
        // The handler replaces the trust store, so loading the system's would be wasted work.
        curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    // Fails if curl's TLS library lacks this hook. Sending anyway would skip the handler and the
    // close_notify watch without notice.
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Transfer::SetUpTls) == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &t);

    if (!ok) {
        finish(CURLE_FAILED_INIT);
        return this;
    }
    if (!pump.add(*this)) finish(CURLE_FAILED_INIT);
    return this;
}

void* WebRequest::curlHandle() const {
    return _transfer ? _transfer->easy.get() : nullptr;
}

void WebRequest::Abort() {
    // A finished request keeps its result and text. The handler is not disposed here but in the
    // destructor.
    if (_done) return;
    if (_pump) _pump->remove(*this);
    _transfer.reset();
    _done = true;
    _responseCode = 0;
    _text.clear();
    _error = "aborted";
    _result = WebResult::Aborted;
}

float WebRequest::progress() const {
    if (_done) return 1.0f;
    // Without a known total, progress stays 0 until the request is done and then jumps to 1. With
    // 300 of 1200 bytes it is 0.25.
    if (!_transfer || _transfer->downloadTotal <= 0) return 0.0f;
    const double fraction =
        static_cast<double>(_transfer->downloaded) / static_cast<double>(_transfer->downloadTotal);
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

void WebRequest::finish(int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    _done = true;
    // Code and text are cleared up front, so a failure branch has to set only the result and the
    // error.
    _responseCode = 0;
    _text.clear();
    _error.clear();
    if (!_transfer) {
        _result = WebResult::ConnectionError;
        _error = "no transfer";
        return;
    }
    Transfer& t = *_transfer;
    long status = 0;
    if (code == CURLE_OK && t.easy)
        curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // Comes before the success branch because curl reports CURLE_OK for such a body too.
    if (code == CURLE_OK && t.CutWithoutCloseNotify(status)) {
        _result = WebResult::ConnectionError;
        _error = "the body ended without TLS close_notify, so it may be cut short";
    } else if (code == CURLE_OK) {
        _responseCode = status;
        _text = std::move(t.body);
        // A 404 is still a complete response: its code and text are kept, and only the result and
        // error differ from success.
        _result = status >= 400 ? WebResult::ProtocolError : WebResult::Success;
        if (status >= 400) _error = "HTTP " + std::to_string(status);
    } else {
        // The flags are tested before the curl code, as they name the cause more exactly than the
        // code does.
        if (t.handlerRejected) {
            _result = WebResult::CertificateRejected;
            _error = "the certificate handler rejected the server certificate";
        } else if (t.tooLarge) {
            _result = WebResult::TooLarge;
            _error = "response larger than " + std::to_string(maxResponseBytes) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            _result = WebResult::TimedOut;
            _error = "timed out after " + std::to_string(_timeoutSeconds) + " s";
        } else {
            _result = WebResult::ConnectionError;
            _error = curl_easy_strerror(code);
        }
        if (t.errorBuffer[0] != '\0') {
            _error += ": ";
            _error += t.errorBuffer;
        }
    }
    // Must stay last: t refers into the Transfer, and its error buffer is read just above.
    _transfer.reset();
}

// Called by the pump, so it does not ask the pump to remove the request. Clearing _pump keeps a
// later Abort or destructor from reaching a pump that is gone.
void WebRequest::detach(std::string_view why) {
    _pump = nullptr;
    _transfer.reset();
    _done = true;
    _responseCode = 0;
    _text.clear();
    _error = why;
    _result = WebResult::Aborted;
}

std::string WebRequest::EscapeURL(std::string_view value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string escaped;
    // Every byte can grow to three characters at most, so the string never has to reallocate.
    escaped.reserve(value.size() * 3);
    for (const char c : value) {
        // char may be signed; a byte such as 0xC3 would then be negative and give a wrong index
        // into the digits.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            escaped.push_back(c);
        } else {
            escaped.push_back('%');
            // High half first: a space (0x20) becomes %20, not "+", and the two UTF-8 bytes C3 A9
            // become %C3%A9.
            escaped.push_back(kDigits[byte >> 4]);
            escaped.push_back(kDigits[byte & 0x0F]);
        }
    }
    return escaped;
}

}  // namespace engine
