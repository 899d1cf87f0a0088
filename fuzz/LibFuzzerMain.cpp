// libFuzzer's entry: each fuzz executable links exactly one target.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Checked once at start-up because LLVMFuzzerTestOneInput takes the front target unchecked:
    // with none the span would be empty, and with several the others would never run.
    if (idlemart::fuzz::Targets().size() != 1) {
        std::fprintf(stderr, "a fuzz executable links exactly one target, this one has %zu\n",
                     idlemart::fuzz::Targets().size());
        std::abort();
    }
    idlemart::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return idlemart::fuzz::Targets().front().entry(data, size);
}
