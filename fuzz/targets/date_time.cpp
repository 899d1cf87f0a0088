// Date text read with a fixed format: the server's clock ("yyyy-MM-dd HH:mm:ss") and formats
// of any other shape.
//   input: format NUL text
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/runtime/DateTime.h"
#include "fuzz/FuzzTarget.h"

namespace {

using CUtility::DateTime;

// Both forms agree: a value from one is the value of the other, a failure of one a failure of
// the other.
std::optional<DateTime> ParseBothWays(std::string_view text, std::string_view format) {
    std::optional<DateTime> tried;
    bool badFormat = false;
    try {
        tried = DateTime::TryParseExact(text, format);
    } catch (const CUtility::FormatError&) {
        badFormat = true;
    }
    try {
        const DateTime parsed = DateTime::ParseExact(text, format);
        FUZZ_CHECK(!badFormat && tried && *tried == parsed);
    } catch (const CUtility::FormatError&) {
        FUZZ_CHECK(badFormat || !tried);
    }
    if (tried) FUZZ_CHECK(tried->ticks() >= 0 && tried->ticks() <= DateTime::MaxTicks);
    return tried;
}

int Number(std::string_view text, std::size_t at, std::size_t length) {
    int value = 0;
    std::from_chars(text.data() + at, text.data() + at + length, value);
    return value;
}

}  // namespace

IDLEMART_FUZZ_TARGET(date_time) {
    const auto pieces = idlemart::fuzz::SplitPieces(idlemart::fuzz::AsText(data, size), 2);
    ParseBothWays(pieces[1], pieces[0]);

    // The server's form: a moment it reads is the one its digits name.
    const std::string_view text = pieces[1];
    if (const auto moment = ParseBothWays(text, "yyyy-MM-dd HH:mm:ss")) {
        FUZZ_CHECK(text.size() == 19);
        const DateTime expected(Number(text, 0, 4), Number(text, 5, 2), Number(text, 8, 2),
                                Number(text, 11, 2), Number(text, 14, 2), Number(text, 17, 2));
        FUZZ_CHECK(*moment == expected);
    }
    return 0;
}
