// Compares a picture with its committed reference frame:
//   brelk_frame_compare ACTUAL REFERENCE TOLERANCE ALLOWED [DIFF]
// Passes (exit 0) when both are the same size and at most ALLOWED pixels
// differ by more than TOLERANCE in any colour channel. On failure it says
// how many differ and where the first one is, and writes DIFF (if given): the
// differing pixels red over a dimmed copy of the reference.
// With BRELK_UPDATE_REFERENCES=1 in the environment it copies ACTUAL over
// REFERENCE instead and passes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codec/png_file.h"

namespace {

struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
};

bool Load(const std::string& path, Picture* picture) {
    std::string error;
    if (!platform::codec::ReadPngFile(path, &picture->pixels, &picture->width, &picture->height, &error)) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

int ChannelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift : {0, 8, 16}) {
        const int difference = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        largest = difference > largest ? difference : largest;
    }
    return largest;
}

uint32_t Dimmed(uint32_t pixel) {
    return 0xFF000000u | ((pixel >> 2) & 0x003F3F3Fu);
}

bool WantsUpdate() {
    const char* update = std::getenv("BRELK_UPDATE_REFERENCES");
    return update && std::string(update) == "1";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s ACTUAL REFERENCE TOLERANCE ALLOWED [DIFF]\n", argv[0]);
        return 2;
    }
    const std::string actualPath = argv[1];
    const std::string referencePath = argv[2];
    const int tolerance = std::atoi(argv[3]);
    const long allowed = std::atol(argv[4]);

    if (WantsUpdate()) {
        std::error_code error;
        std::filesystem::copy_file(actualPath, referencePath, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "cannot update %s: %s\n", referencePath.c_str(), error.message().c_str());
            return 1;
        }
        std::printf("updated %s from %s\n", referencePath.c_str(), actualPath.c_str());
        return 0;
    }

    Picture actual;
    Picture reference;
    if (!Load(actualPath, &actual) || !Load(referencePath, &reference)) {
        return 1;
    }
    if (actual.width != reference.width || actual.height != reference.height) {
        std::fprintf(stderr, "%s is %d x %d, the reference %d x %d\n", actualPath.c_str(), actual.width, actual.height,
                     reference.width, reference.height);
        return 1;
    }

    long differing = 0;
    long firstAt = -1;
    std::vector<uint32_t> diff(reference.pixels.size());
    for (size_t i = 0; i < reference.pixels.size(); ++i) {
        const bool differs = ChannelDifference(actual.pixels[i], reference.pixels[i]) > tolerance;
        diff[i] = differs ? 0xFFFF0000u : Dimmed(reference.pixels[i]);
        if (differs) {
            firstAt = firstAt < 0 ? static_cast<long>(i) : firstAt;
            ++differing;
        }
    }
    if (differing <= allowed) {
        std::printf("%s matches %s: %ld pixels beyond %d (at most %ld allowed)\n", actualPath.c_str(),
                    referencePath.c_str(), differing, tolerance, allowed);
        return 0;
    }
    std::fprintf(stderr, "%s differs from %s: %ld pixels beyond %d (at most %ld allowed), the first at (%ld, %ld)\n",
                 actualPath.c_str(), referencePath.c_str(), differing, tolerance, allowed, firstAt % reference.width,
                 firstAt / reference.width);
    if (argc == 6) {
        std::string error;
        if (platform::codec::WritePngFile(argv[5], diff.data(), reference.width, reference.height, reference.width,
                                          &error)) {
            std::fprintf(stderr, "differences shown in %s\n", argv[5]);
        }
    }
    return 1;
}
