// Composite format strings ("{0:#,##0} / {1,8}") over one argument of each kind the game
// passes: an integer, a float, a text, a time span and an unsigned amount.
//   input: format
#include <cstdint>
#include <string>

#include "framework/runtime/Format.h"
#include "framework/runtime/TimeSpan.h"
#include "fuzz/FuzzTarget.h"

IDLEMART_FUZZ_TARGET(composite_format) {
    const std::string_view format = idlemart::fuzz::AsText(data, size);
    const std::int64_t integer = -1234567;
    const double floating = 98765.4321;
    const std::string text = "골드 gold";
    const CUtility::TimeSpan span = CUtility::TimeSpan(1, 2, 3, 4, 5);
    const std::uint64_t amount = 18446744073709551615u;
    const float single = 0.1f;
    try {
        const std::string out =
            CUtility::Format(format, integer, floating, text, span, amount, single, true);
        // Padding and precision are capped, so the text grows with its format, never beyond:
        // a placeholder of a dozen characters gives at most about a million.
        FUZZ_CHECK(out.size() <= format.size() * 100'000 + 1'000);
    } catch (const CUtility::FormatError&) {
    }
    return 0;
}
