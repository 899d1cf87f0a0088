#include "token/PurchaseToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace idlemart::token {

namespace {

constexpr std::size_t kSignatureHexLength = 64;  // SHA-256, two hex digits per byte
constexpr char kSeparator = '\n';

// The signed message joins the fields with the separator, so a field holding it would let one
// token stand for another split of the same text ("A\nX", "Y" against "A", "X\nY").
bool Joinable(std::string_view packageName, std::string_view productId, std::string_view orderId) {
    return packageName.find(kSeparator) == std::string_view::npos &&
           productId.find(kSeparator) == std::string_view::npos &&
           orderId.find(kSeparator) == std::string_view::npos;
}

std::string ToLowerHex(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        hex.push_back(kDigits[data[i] >> 4]);
        hex.push_back(kDigits[data[i] & 0x0F]);
    }
    return hex;
}

}  // namespace

std::string PurchaseSignature(std::string_view secret, std::string_view packageName,
                              std::string_view productId, std::string_view orderId) {
    if (secret.empty() || !Joinable(packageName, productId, orderId)) return {};
    std::string message;
    message.reserve(packageName.size() + productId.size() + orderId.size() + 2);
    message.append(packageName).push_back(kSeparator);
    message.append(productId).push_back(kSeparator);
    message.append(orderId);

    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(),
              &digestLength)) {
        return {};
    }
    return ToLowerHex(digest.data(), digestLength);
}

std::string MakePurchaseToken(std::string_view secret, std::string_view packageName,
                              std::string_view productId, std::string_view orderId) {
    // A token needs an order id before its dot, or it would never verify.
    if (orderId.empty()) return {};
    std::string signature = PurchaseSignature(secret, packageName, productId, orderId);
    if (signature.empty()) return {};
    std::string token(orderId);
    token.push_back('.');
    token += signature;
    return token;
}

bool VerifyPurchaseToken(std::string_view secret, std::string_view packageName,
                         std::string_view productId, std::string_view token) {
    if (secret.empty()) return false;
    const std::size_t dot = token.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view orderId = token.substr(0, dot);
    const std::string_view given = token.substr(dot + 1);
    // The length of a signature is public; only its content must not leak through timing.
    if (given.size() != kSignatureHexLength) return false;
    const std::string expected = PurchaseSignature(secret, packageName, productId, orderId);
    if (expected.size() != kSignatureHexLength) return false;
    return CRYPTO_memcmp(expected.data(), given.data(), kSignatureHexLength) == 0;
}

std::string ReadSecretFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the secret file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    std::string secret = text.str();
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r' ||
                               secret.back() == ' ' || secret.back() == '\t')) {
        secret.pop_back();
    }
    return secret;
}

}  // namespace idlemart::token
