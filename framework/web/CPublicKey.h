#pragma once
// The pinned public key: read once, when the singleton is created, from the certificate file
// named by setting "web.pinned_certificate" (PEM or DER). The key is kept as the uppercase
// hexadecimal text of the certificate's raw subject public key bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/runtime/CSingleton.h"

namespace CUtility {

class CPublicKey : public CSingleton<CPublicKey> {
public:
    static constexpr std::string_view kTypeName = "CUtility.CPublicKey";

    // The pinned key text; empty when no usable certificate file is set.
    static const std::string& PublicKey() { return Instance()->_publicKey; }

    // The key text of a certificate, from its DER or PEM bytes; empty when they are not an
    // X.509 certificate.
    static std::string KeyTextOfCertificate(std::span<const std::uint8_t> bytes);

protected:
    void init() override;

private:
    std::string _publicKeyText;  // the certificate file's path
    std::string _publicKey;
};

}  // namespace CUtility
