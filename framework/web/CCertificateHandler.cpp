/*
 * Accepts a server certificate by comparing its key text with the pinned text held by CPublicKey.
 */
#include "framework/web/CCertificateHandler.h"

#include "framework/web/CPublicKey.h"

namespace CUtility {

const std::shared_ptr<CCertificateHandler>& CCertificateHandler::Instance() {
    static const std::shared_ptr<CCertificateHandler> instance =
        std::make_shared<CCertificateHandler>();
    return instance;
}

bool CCertificateHandler::ValidateCertificate(std::span<const std::uint8_t> der) {
    const std::string& pinned = CPublicKey::PublicKey();
    // Needed before comparing: an unreadable certificate gives empty key text, which would equal
    // an empty pin.
    if (pinned.empty()) return false;
    return CPublicKey::KeyTextOfCertificate(der) == pinned;
}

}  // namespace CUtility
