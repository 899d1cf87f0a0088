#pragma once
// Text encryption with AES-CBC and PKCS #7 padding. The key and the initialisation vector are
// the UTF-8 bytes of the save store strings "symmetrickey" and "iv"; nothing in the game stores
// them, so a deployment that wants this utility provides both (no value is built in).
// `size` is both the key and the block size in bits; AES has 128-bit blocks, so 128 is the one
// size that works. Never throws: every failure is logged and gives "".

#include <string>
#include <string_view>

namespace CUtility {

class CAesCrypto {
public:
    static constexpr std::string_view kTypeName = "CUtility.CAesCrypto";

    // Base64 of the encrypted UTF-8 bytes of plain.
    static std::string AESEncrypt(std::string_view plain, int size);
    // The text inside a Base64 cipher made by AESEncrypt with the same key, iv and size.
    static std::string AESDecrypt(std::string_view cipher, int size);
};

}  // namespace CUtility
