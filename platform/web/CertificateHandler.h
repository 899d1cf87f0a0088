#pragma once
// A per-request check of the server's certificate. A request that carries one trusts exactly
// what the handler accepts: platform trust (the system store and the extra anchor) is not
// consulted for it.

#include <cstdint>
#include <span>

namespace engine {

class CertificateHandler {
public:
    virtual ~CertificateHandler() = default;

    // Called on the main thread from inside WebRequestPump::Poll with the DER bytes of the
    // server's leaf certificate; false rejects the connection. Must not destroy web requests.
    virtual bool ValidateCertificate(std::span<const std::uint8_t> der) = 0;

    // Called when a request that owns this handler (disposeCertificateHandlerOnDispose) ends.
    virtual void Dispose() {}
};

}  // namespace engine
