/*
 * Pins the purchase token format and what its check refuses. A token is an order id, a dot and an
 * HMAC-SHA256 in lowercase hex over package, product and order id joined by newlines. The expected
 * signature comes from the openssl command noted beside it, so signing is compared with an
 * independent result. Verification then runs on a good token and on altered ones, and the last
 * test reads a secret from a file.
 */
#include "token/PurchaseToken.h"

#include <gtest/gtest.h>

#include "server/ServerHarness.h"

namespace {

using namespace idlemart::token;

constexpr const char* kSecret = "test-secret-0123456789abcdef";
constexpr const char* kPackage = "com.zu.idlemart";
constexpr const char* kProduct = "consumable_category1_type2";
constexpr const char* kOrder = "GPA.3301-1234-5678-90123";
// printf 'pkg\nproduct\norder' | openssl dgst -sha256 -hmac secret
constexpr const char* kSignature =
    "e534c9e49ec7e3304494c41fe50b683e2babaac44191bfde0d8fc3806fa2e613";

TEST(PurchaseToken, IsTheOrderIdADotAndTheHmacInLowercaseHex) {
    EXPECT_EQ(PurchaseSignature(kSecret, kPackage, kProduct, kOrder), kSignature);
    EXPECT_EQ(MakePurchaseToken(kSecret, kPackage, kProduct, kOrder),
              std::string(kOrder) + "." + kSignature);
    EXPECT_EQ(PurchaseSignature("", kPackage, kProduct, kOrder), "");
}

TEST(PurchaseToken, VerifiesOnlyTheExactTokenForItsProduct) {
    const std::string good = MakePurchaseToken(kSecret, kPackage, kProduct, kOrder);
    std::string flipped = good;
    // The signature ends in 3, so its last digit becomes 4: still hex and still the same length,
    // which leaves only the value to refuse.
    flipped.back() = flipped.back() == '3' ? '4' : '3';
    std::string upper = good;
    // Starts past the last dot, since only the signature is hex; the order id stays as it was.
    for (std::size_t i = good.rfind('.') + 1; i < upper.size(); ++i) {
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    }
    const struct {
        const char* name;
        std::string secret, package, product, token;
        bool valid;
    } cases[] = {
        {"good", kSecret, kPackage, kProduct, good, true},
        {"other product", kSecret, kPackage, "consumable_category3_type3", good, false},
        {"other package", kSecret, "com.other", kProduct, good, false},
        {"other secret", "another-secret-0123456789", kPackage, kProduct, good, false},
        {"empty secret", "", kPackage, kProduct, good, false},
        {"flipped digit", kSecret, kPackage, kProduct, flipped, false},
        {"uppercase hex", kSecret, kPackage, kProduct, upper, false},
        {"no signature", kSecret, kPackage, kProduct, kOrder, false},
        {"signature only", kSecret, kPackage, kProduct, std::string(".") + kSignature, false},
        {"cut short", kSecret, kPackage, kProduct, good.substr(0, good.size() - 1), false},
        {"longer", kSecret, kPackage, kProduct, good + "0", false},
        {"other order", kSecret, kPackage, kProduct, std::string("GPA.0.") + kSignature, false},
        {"empty", kSecret, kPackage, kProduct, "", false},
    };
    // All cases share one line number, so the name printed on failure tells them apart.
    for (const auto& c : cases) {
        EXPECT_EQ(VerifyPurchaseToken(c.secret, c.package, c.product, c.token), c.valid) << c.name;
    }
}

TEST(PurchaseToken, FieldsHoldingTheSeparatorSignAndVerifyNothing) {
    // Signed for ("A\nX", "Y"), the joined message would equal the one for ("A", "X\nY").
    EXPECT_EQ(MakePurchaseToken(kSecret, kPackage, "A\nX", "Y"), "");
    EXPECT_EQ(PurchaseSignature(kSecret, "com.zu\nidlemart", kProduct, kOrder), "");
    const std::string plain = MakePurchaseToken(kSecret, kPackage, "A", "X");
    ASSERT_FALSE(plain.empty());
    const std::string signature = plain.substr(plain.rfind('.') + 1);
    EXPECT_FALSE(VerifyPurchaseToken(kSecret, kPackage, "A", "X\nY." + signature));
    EXPECT_FALSE(VerifyPurchaseToken(kSecret, kPackage + std::string("\n"), "A", plain));
    // The same token passes with its plain fields, so its signature was good.
    EXPECT_TRUE(VerifyPurchaseToken(kSecret, kPackage, "A", plain));
}

TEST(PurchaseToken, NoTokenForAnEmptyOrderId) {
    // It would be ".<signature>", which no check accepts.
    EXPECT_EQ(MakePurchaseToken(kSecret, kPackage, kProduct, ""), "");
}

TEST(PurchaseToken, SecretFileLosesOnlyTrailingWhiteSpace) {
    webtest::TempDir dir;
    webtest::WriteFile(dir / "secret", "  s3cret value \r\n\n");
    // The two leading spaces and the inner one stay; the trailing space, the carriage return and
    // both newlines go.
    EXPECT_EQ(ReadSecretFile((dir / "secret").string()), "  s3cret value");
    // A missing file throws, so a caller can't mistake it for an empty secret.
    EXPECT_THROW(ReadSecretFile((dir / "missing").string()), std::runtime_error);
}

}  // namespace
