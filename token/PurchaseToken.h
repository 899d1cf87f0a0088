#pragma once
// Signed purchase tokens, shared by the store stand-in (which issues them) and the game server
// (which checks them). A token is
//     orderId "." lowercase-hex( HMAC-SHA256( secret, packageName "\n" productId "\n" orderId ) )
// The order id may itself contain dots ("GPA.1234-..."), so the signature starts after the last
// dot. The secret is deployment data: it comes from a file or the environment, never from code.

#include <optional>
#include <string>
#include <string_view>

namespace idlemart::token {

// No field may contain the separator "\n": such a field signs nothing and verifies nothing.

// The lowercase hex HMAC-SHA256 of the message; empty when the secret is empty or a field holds
// the separator.
std::string PurchaseSignature(std::string_view secret, std::string_view packageName,
                              std::string_view productId, std::string_view orderId);

// The full token for an order (what the store stand-in hands out); empty when no signature can be
// made or the order id is empty.
std::string MakePurchaseToken(std::string_view secret, std::string_view packageName,
                              std::string_view productId, std::string_view orderId);

// True when the token was made with this secret for this package and product. The signature is
// compared in constant time; an empty secret verifies nothing.
bool VerifyPurchaseToken(std::string_view secret, std::string_view packageName,
                         std::string_view productId, std::string_view token);

// Reads a secret file: its text without trailing white space. Throws std::runtime_error with a
// message naming the file when it cannot be read.
std::string ReadSecretFile(const std::string& path);

}  // namespace idlemart::token
