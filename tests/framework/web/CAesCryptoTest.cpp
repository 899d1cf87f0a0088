#include "framework/web/CAesCrypto.h"

#include <gtest/gtest.h>

#include "platform/save/PlayerPrefs.h"

namespace {

using CUtility::CAesCrypto;
using engine::PlayerPrefs;

constexpr const char* kKey = "0123456789abcdef";  // 16 bytes: 128 bits
constexpr const char* kIv = "fedcba9876543210";
constexpr const char* kKorean = "아이들 마트: 만 억 조";
// openssl enc -aes-128-cbc -K <hex of kKey> -iv <hex of kIv> -base64 on kKorean's UTF-8 bytes.
constexpr const char* kKoreanCipher = "SvynM4Hp3mwx9tp2rkdvDFV3rCCFSIEzj0npOoOFnBY=";

class CAesCryptoTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::SetString("symmetrickey", kKey);
        PlayerPrefs::SetString("iv", kIv);
    }
    void TearDown() override {
        PlayerPrefs::DeleteKey("symmetrickey");
        PlayerPrefs::DeleteKey("iv");
    }
};

TEST_F(CAesCryptoTest, KoreanTextMatchesStandardAesCbcAndRoundTrips) {
    EXPECT_EQ(CAesCrypto::AESEncrypt(kKorean, 128), kKoreanCipher);
    EXPECT_EQ(CAesCrypto::AESDecrypt(kKoreanCipher, 128), kKorean);
    for (const std::string& plain : {std::string(), std::string("가"), std::string(16, 'x'),
                                     std::string(1000, 'z') + "한글"}) {
        const std::string cipher = CAesCrypto::AESEncrypt(plain, 128);
        ASSERT_FALSE(cipher.empty());
        EXPECT_EQ(cipher.size() % 4, 0u);
        EXPECT_EQ(CAesCrypto::AESDecrypt(cipher, 128), plain);
    }
}

TEST_F(CAesCryptoTest, BadCipherTextGivesEmpty) {
    const char* bad[] = {
        "",                                               // nothing to decrypt
        "###",                                            // not Base64
        "SvynM4Hp3mwx9tp2rkdvDFV3rCCFSIEzj0npOoOFnBY",    // cut off
        "Svyn M4Hp3mwx9tp2rkdvDFV3rCCFSIEzj0npOoOFnBY=",  // white space inside
        "SvynM4Hp3mwx9tp2rkdvDA==",                       // one block that is not ours
        "SvynM4Hp3mwx9tp2rkdvDFV3rCCFSIEzj0npOoOFnBYA",   // not a whole number of blocks
    };
    for (const char* cipher : bad)
        EXPECT_EQ(CAesCrypto::AESDecrypt(cipher, 128), "") << cipher;
}

TEST_F(CAesCryptoTest, SizesOtherThan128AndBadKeysGiveEmpty) {
    for (const int size : {0, 64, 192, 256, -128}) {
        EXPECT_EQ(CAesCrypto::AESEncrypt(kKorean, size), "") << size;
        EXPECT_EQ(CAesCrypto::AESDecrypt(kKoreanCipher, size), "") << size;
    }
    const struct {
        const char* key;
        const char* iv;
    } keys[] = {{"", kIv}, {kKey, ""}, {"short", kIv}, {kKey, "0123456789abcdef0"}};
    for (const auto& k : keys) {
        PlayerPrefs::SetString("symmetrickey", k.key);
        PlayerPrefs::SetString("iv", k.iv);
        EXPECT_EQ(CAesCrypto::AESEncrypt(kKorean, 128), "") << k.key << " / " << k.iv;
        EXPECT_EQ(CAesCrypto::AESDecrypt(kKoreanCipher, 128), "") << k.key << " / " << k.iv;
    }
    // Another key of the right size decrypts to garbage or fails on the padding; never the text.
    PlayerPrefs::SetString("symmetrickey", "abcdef0123456789");
    PlayerPrefs::SetString("iv", kIv);
    EXPECT_NE(CAesCrypto::AESDecrypt(kKoreanCipher, 128), kKorean);
    // A key stored under another type is a failure, not an exception.
    PlayerPrefs::DeleteKey("symmetrickey");
    PlayerPrefs::SetInt32("symmetrickey", 7);
    EXPECT_EQ(CAesCrypto::AESEncrypt(kKorean, 128), "");
}

}  // namespace
