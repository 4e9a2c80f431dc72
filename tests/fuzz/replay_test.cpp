// Replays every kept fuzz input through its target: the seeds, the inputs
// that once made a target fail (regressions/) and, for the picture and font
// targets, the committed picture set. A target stops the process on a broken
// promise, and ASan and UBSan stop it on a memory or arithmetic fault.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

using TargetFunction = int (*)(const uint8_t*, size_t);

struct Target {
    const char* name;
    TargetFunction function;
    const char* graphicsExtensions[3];  // files of the picture set it also reads
};

const Target kTargets[] = {
    {"font", brelk_fuzz::FuzzFontFile, {".FNT", nullptr, nullptr}},
    {"picture", brelk_fuzz::FuzzPicture, {".png", ".jpg", nullptr}},
    {"script", brelk_fuzz::FuzzScript, {nullptr, nullptr, nullptr}},
};

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) {
        return files;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool HasExtension(const fs::path& file, const Target& target) {
    for (const char* extension : target.graphicsExtensions) {
        if (extension && file.extension() == extension) {
            return true;
        }
    }
    return false;
}

std::vector<fs::path> InputsOf(const Target& target) {
    const fs::path fuzzFolder = fs::path(BRELK_FUZZ_DIR);
    std::vector<fs::path> inputs = FilesIn(fuzzFolder / "seeds" / target.name);
    const std::vector<fs::path> regressions = FilesIn(fuzzFolder / "regressions" / target.name);
    inputs.insert(inputs.end(), regressions.begin(), regressions.end());
    for (const fs::path& file : FilesIn(BRELK_GRAPHICS_DIR)) {
        if (HasExtension(file, target)) {
            inputs.push_back(file);
        }
    }
    return inputs;
}

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryKeptInputPasses) {
    const Target& target = GetParam();
    const std::vector<fs::path> inputs = InputsOf(target);
    ASSERT_FALSE(inputs.empty()) << "no kept inputs for " << target.name;
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        const std::vector<uint8_t> bytes = ReadBytes(input);
        EXPECT_EQ(0, target.function(bytes.data(), bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
