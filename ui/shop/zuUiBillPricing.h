#pragma once
// The shop list's arithmetic on the store's texts: the price in a price text ("₩1,000"), the
// jars a description names ("10 + 2" is 12), the per-jar price and the reference price of a pack
// at the highest per-jar rate, written back into the store's price text so that its currency
// sign and layout stay.

#include <cstdint>
#include <string>
#include <string_view>

namespace zuUiBillPricing {

// The first run of digits and commas (with an optional decimal part) without its commas, as a
// number rounded to 2 decimals; 0 when there is none or it does not read.
double PriceValue(std::string_view priceText);
// The sum of every run of digits in the text.
std::int32_t JarCount(std::string_view description);
// price / jars in 32-bit floating point, rounded to a whole number, halves to the even
// neighbour. A pack of no jars has no per-jar price: 0, so it never sets the rate.
float UnitPrice(double price, std::int32_t jars);
// maxUnitPrice x jars rounded to 2 decimals and written "#,##0.##" in place of every price in
// the text; "0" when the text holds no price.
std::string ReferencePrice(std::string_view priceText, float maxUnitPrice, std::int32_t jars);

}  // namespace zuUiBillPricing
