// Every fuzz target's corpus and crash reproducers, replayed through its entry function in the
// sanitizer build, so what the fuzzer once found stays found without running libFuzzer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(IDLEMART_SOURCE_DIR) / "fuzz";

std::vector<fs::path> InputsIn(const fs::path& folder) {
    std::vector<fs::path> inputs;
    if (!fs::is_directory(folder)) return inputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const idlemart::fuzz::Target& target : idlemart::fuzz::Targets())
        names.emplace_back(target.name);
    return names;
}

class CorpusReplay : public testing::TestWithParam<std::string> {};

TEST_P(CorpusReplay, EveryInputRunsClean) {
    const idlemart::fuzz::Target* target = idlemart::fuzz::FindTarget(GetParam());
    ASSERT_NE(target, nullptr);
    const std::vector<fs::path> seeds = InputsIn(kFuzzDir / "corpus" / GetParam());
    // A target without seeds starts from nothing on every CI run.
    EXPECT_FALSE(seeds.empty()) << "no seed files in fuzz/corpus/" << GetParam();
    std::vector<fs::path> inputs = seeds;
    const std::vector<fs::path> crashes = InputsIn(kFuzzDir / "crashes" / GetParam());
    inputs.insert(inputs.end(), crashes.begin(), crashes.end());
    for (const fs::path& input : inputs) {
        // Named first: a crash ends the program before any assertion could name the file.
        std::fprintf(stderr, "replaying %s\n", input.lexically_relative(kFuzzDir).c_str());
        const std::string bytes = Bytes(input);
        EXPECT_EQ(target->entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  0)
            << input;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// A folder under corpus/ or crashes/ that names no target would never be replayed.
TEST(CorpusFolders, EachNamesATarget) {
    const std::vector<std::string> names = TargetNames();
    const std::set<std::string> known(names.begin(), names.end());
    for (const char* kind : {"corpus", "crashes"}) {
        if (!fs::is_directory(kFuzzDir / kind)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(kFuzzDir / kind)) {
            if (!entry.is_directory()) continue;
            EXPECT_TRUE(known.contains(entry.path().filename().string()))
                << "fuzz/" << kind << "/" << entry.path().filename().string()
                << " names no fuzz target";
        }
    }
}

}  // namespace
