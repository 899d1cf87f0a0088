// Purchase tokens as the game server checks them.
//   input: secret NUL package NUL product NUL token
// Any token verifies only when it is the one the secret makes for that package, product and
// the order id it carries; a token made for the fields always verifies.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "token/PurchaseToken.h"

IDLEMART_FUZZ_TARGET(purchase_token) {
    namespace token = idlemart::token;
    const auto pieces = idlemart::fuzz::SplitPieces(idlemart::fuzz::AsText(data, size), 4);
    const std::string_view secret = pieces[0];
    const std::string_view package = pieces[1];
    const std::string_view product = pieces[2];
    const std::string_view given = pieces[3];

    if (token::VerifyPurchaseToken(secret, package, product, given)) {
        const std::size_t dot = given.rfind('.');
        FUZZ_CHECK(dot != std::string_view::npos);
        FUZZ_CHECK(given ==
                   token::MakePurchaseToken(secret, package, product, given.substr(0, dot)));
    }

    // The fuzzed token as an order id: what the store would hand out for it verifies, and only
    // for its own package and product.
    const std::string made = token::MakePurchaseToken(secret, package, product, given);
    if (made.empty()) return 0;
    FUZZ_CHECK(token::VerifyPurchaseToken(secret, package, product, made));
    FUZZ_CHECK(!token::VerifyPurchaseToken(secret, std::string(package) + "x", product, made));
    FUZZ_CHECK(!token::VerifyPurchaseToken(secret, package, std::string(product) + "x", made));
    std::string tampered = made;
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    FUZZ_CHECK(!token::VerifyPurchaseToken(secret, package, product, tampered));
    return 0;
}
