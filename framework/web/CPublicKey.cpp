/*
 * Turns certificates into comparable key text and loads the pinned one. init takes a path from the
 * settings, reads the whole file and passes it to KeyTextOfCertificate, the same routine the
 * certificate handler applies to a server's certificate, so both sides are spelled alike. Each
 * failure in init is logged and leaves _publicKey empty, which the handler treats as a reason to
 * reject.
 */
#include "framework/web/CPublicKey.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/app/Settings.h"

namespace CUtility {

namespace {

struct X509Deleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

std::unique_ptr<X509, X509Deleter> ParseCertificate(std::span<const std::uint8_t> bytes) {
    // The upper limit keeps the casts below from truncating: BIO_new_mem_buf takes its length as
    // an int.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    // d2i_X509 advances the pointer it is given, so it works on a copy and the PEM attempt can
    // start again from bytes.data().
    const unsigned char* cursor = bytes.data();
    std::unique_ptr<X509, X509Deleter> cert(
        d2i_X509(nullptr, &cursor, static_cast<long>(bytes.size())));
    if (!cert) {
        std::unique_ptr<BIO, BioDeleter> bio(
            BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
        if (bio) cert.reset(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    }
    // A failed DER attempt leaves entries in OpenSSL's error queue even when PEM then succeeds;
    // later calls on this thread must not find them.
    ERR_clear_error();
    return cert;
}

}  // namespace

std::string CPublicKey::KeyTextOfCertificate(std::span<const std::uint8_t> bytes) {
    const auto cert = ParseCertificate(bytes);
    if (!cert) return {};
    // The bit string still belongs to cert, so cert must stay alive until the loop is done.
    const ASN1_BIT_STRING* key = X509_get0_pubkey_bitstr(cert.get());
    if (!key || key->length <= 0) return {};
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(static_cast<std::size_t>(key->length) * 2);
    for (int i = 0; i < key->length; ++i) {
        // High half first: byte 0x3A becomes "3A".
        hex.push_back(kDigits[key->data[i] >> 4]);
        hex.push_back(kDigits[key->data[i] & 0x0F]);
    }
    return hex;
}

void CPublicKey::init() {
    _publicKeyText = engine::Settings::Get("web.pinned_certificate", "");
    if (_publicKeyText.empty()) {
        Debug::LogError(Format("{0} : 공개 키 파일이 지정되지 않았습니다.", kTypeName));
        return;
    }
    std::ifstream in(_publicKeyText, std::ios::binary);
    if (!in) {
        Debug::LogErrorFormat("{0} : cannot read the certificate file {1}", kTypeName,
                              _publicKeyText);
        return;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    _publicKey = KeyTextOfCertificate(bytes);
    if (_publicKey.empty()) {
        Debug::LogErrorFormat("{0} : no X.509 certificate could be read from {1}", kTypeName,
                              _publicKeyText);
    }
}

}  // namespace CUtility
