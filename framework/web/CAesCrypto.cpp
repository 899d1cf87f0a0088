/*
 * Encrypts text to Base64 and decrypts it again with AES-128 in CBC mode through OpenSSL's EVP
 * interface. Each call reads the key and the initialisation vector from PlayerPrefs and checks
 * their lengths, then runs the cipher. Encryption applies Base64 after the cipher, decryption
 * removes it before. The helpers report failure by throwing; the two public methods catch that,
 * log it and return an empty string.
 */
#include "framework/web/CAesCrypto.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/runtime/Debug.h"
#include "platform/save/PlayerPrefs.h"

namespace CUtility {

namespace {

constexpr int kAesBlockBits = 128;

// Lets unique_ptr free the context on every path, including the throws in Run.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

struct KeyMaterial {
    std::string key;
    std::string iv;
};

KeyMaterial ReadKeyMaterial(int size) {
    // Checked before the division below, so a negative or odd size never reaches the cast to
    // size_t.
    if (size != kAesBlockBits) {
        throw std::invalid_argument("the block size must be 128 bits for AES, not " +
                                    std::to_string(size));
    }
    KeyMaterial material{engine::PlayerPrefs::GetString("symmetrickey", ""),
                         engine::PlayerPrefs::GetString("iv", "")};
    // 128 bits make 16 bytes, required of both strings. The count is of bytes, not characters, so
    // a non-ASCII letter uses up more than one. EVP reads 16 bytes from each pointer without
    // knowing the string's length, so a shorter one would be read past its end.
    const std::size_t bytes = static_cast<std::size_t>(size) / 8;
    if (material.key.size() != bytes) {
        throw std::invalid_argument("the key is " + std::to_string(material.key.size()) +
                                    " bytes; a " + std::to_string(size) + "-bit key needs " +
                                    std::to_string(bytes));
    }
    if (material.iv.size() != bytes) {
        throw std::invalid_argument("the initialisation vector is " +
                                    std::to_string(material.iv.size()) + " bytes; it needs " +
                                    std::to_string(bytes));
    }
    return material;
}

std::vector<unsigned char> Run(bool encrypt, const KeyMaterial& material, std::string_view input) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context) throw std::runtime_error("no cipher context");
    const auto* key = reinterpret_cast<const unsigned char*>(material.key.data());
    const auto* iv = reinterpret_cast<const unsigned char*>(material.iv.data());
    // PKCS #7 padding is EVP's default for block ciphers.
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) !=
        1) {
        throw std::runtime_error("the cipher could not be set up");
    }
    // EVP takes lengths as int. Leaving room for the 32 spare bytes also keeps written + last
    // within int.
    if (input.size() > static_cast<std::size_t>(INT32_MAX) - 32) {
        throw std::length_error("the input is too long");
    }
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough for the extra block.
    std::vector<unsigned char> output(input.size() + 32);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1) {
        throw std::runtime_error("the data could not be processed");
    }
    int last = 0;
    // Writes after what the update produced. When encrypting it emits the padded last block; when
    // decrypting it checks and strips the padding, which is where a wrong key usually shows.
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &last) != 1) {
        throw std::runtime_error(encrypt ? "the data could not be padded"
                                         : "padding is invalid and cannot be removed");
    }
    // Cuts the buffer to the real length: 5 bytes of text encrypt to 16, so 21 of the 37 allocated
    // bytes go.
    output.resize(static_cast<std::size_t>(written + last));
    return output;
}

std::string ToBase64(const std::vector<unsigned char>& bytes) {
    // Every 3 bytes, or part of them, become 4 characters; the extra one holds the terminating NUL
    // that EVP_EncodeBlock writes. For 16 bytes that is 25 allocated and 24 returned.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::string FromBase64(std::string_view text) {
    // Passing this means at least four characters, so looking at the second last one below stays
    // in range.
    if (text.empty() || text.size() % 4 != 0) {
        throw std::invalid_argument("the input is not a valid Base64 string");
    }
    std::size_t padding = 0;
    // At most two '=' are taken as padding. In "A===" the first one is left to the alphabet check,
    // which refuses it.
    if (text.back() == '=') ++padding;
    if (padding == 1 && text[text.size() - 2] == '=') ++padding;
    // Strict alphabet: EVP_DecodeBlock would skip white space and read '=' anywhere.
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const char c = text[i];
        const bool valid = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!valid) throw std::invalid_argument("the input is not a valid Base64 string");
    }
    std::string bytes(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0 || static_cast<std::size_t>(n) < padding) {
        throw std::invalid_argument("the input is not a valid Base64 string");
    }
    // EVP_DecodeBlock counts the zero bytes that stand for '=' padding.
    bytes.resize(static_cast<std::size_t>(n) - padding);
    return bytes;
}

void LogFailure(const std::exception& e) {
    Debug::Log(Format("{0} : {1}", "CAesCrypto", e.what()));
}

}  // namespace

std::string CAesCrypto::AESEncrypt(std::string_view plain, int size) {
    try {
        const KeyMaterial material = ReadKeyMaterial(size);
        // The padding always adds at least one byte, so 16 bytes of text encrypt to 32.
        return ToBase64(Run(true, material, plain));
    } catch (const std::exception& e) {
        LogFailure(e);
        return {};
    }
}

std::string CAesCrypto::AESDecrypt(std::string_view cipher, int size) {
    try {
        const KeyMaterial material = ReadKeyMaterial(size);
        // Must use the key and vector that encrypted the text. An empty result can mean either a
        // failure or an encrypted empty text; only the log tells them apart.
        const std::vector<unsigned char> plain = Run(false, material, FromBase64(cipher));
        return std::string(plain.begin(), plain.end());
    } catch (const std::exception& e) {
        LogFailure(e);
        return {};
    }
}

}  // namespace CUtility
