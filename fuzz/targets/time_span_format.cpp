// Time-span format strings applied to any span of ticks.
//   input: 8 bytes of ticks (little-endian, two's complement) then the format
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "framework/runtime/Format.h"
#include "framework/runtime/TimeSpan.h"
#include "fuzz/FuzzTarget.h"

IDLEMART_FUZZ_TARGET(time_span_format) {
    if (size < 8) return 0;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | data[i];
    std::int64_t ticks = 0;
    std::memcpy(&ticks, &bits, sizeof ticks);
    const std::string_view format = idlemart::fuzz::AsText(data + 8, size - 8);

    const CUtility::TimeSpan span(ticks);
    try {
        span.ToString(format);
    } catch (const CUtility::FormatError&) {
    }
    // The standard forms take every span, the extremes included.
    for (const std::string_view standard : {"c", "g", "G"}) {
        FUZZ_CHECK(!span.ToString(standard).empty());
    }
    // A format of two or more characters is custom, and custom formats show no sign: a span
    // and its negation print alike.
    if (format.size() >= 2 && ticks != std::numeric_limits<std::int64_t>::min()) {
        std::string positive;
        std::string negative;
        try {
            positive = span.ToString(format);
        } catch (const CUtility::FormatError&) {
        }
        try {
            negative = (-span).ToString(format);
        } catch (const CUtility::FormatError&) {
        }
        FUZZ_CHECK(positive == negative);
    }
    return 0;
}
