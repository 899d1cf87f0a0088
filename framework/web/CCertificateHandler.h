#pragma once
// The pinned-key check that requests to the game server carry: a server certificate is
// accepted exactly when its public key equals CPublicKey::PublicKey(). Without a pinned key
// every certificate is rejected. One shared instance for the whole run.

#include <memory>
#include <string_view>

#include "platform/web/CertificateHandler.h"

namespace CUtility {

class CCertificateHandler : public engine::CertificateHandler {
public:
    static constexpr std::string_view kTypeName = "CUtility.CCertificateHandler";

    // The shared instance, made on first use.
    static const std::shared_ptr<CCertificateHandler>& Instance();

    bool ValidateCertificate(std::span<const std::uint8_t> der) override;
};

}  // namespace CUtility
