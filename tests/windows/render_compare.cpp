// render_compare <folder A> <folder B>: compares the pictures render_scenes
// wrote in two folders (our software device and the real Direct3D 9). Per
// scene the covered pixels (from the coverage pass) must be the same, and
// each pixel's channels may differ by at most 2 levels where textures are
// filtered and 1 where colours are only blended. Prints one line of figures
// per scene, writes <scene>_diff.ppm into folder B for any scene that fails,
// and exits with 1 when one does.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/windows/render_scenes.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    int Channel(size_t pixel, int c) const { return rgb[pixel * 3 + size_t(c)]; }
    bool Black(size_t pixel) const {
        return Channel(pixel, 0) == 0 && Channel(pixel, 1) == 0 && Channel(pixel, 2) == 0;
    }
};

bool ReadPpm(const std::string& path, Picture* picture) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture->width >> picture->height >> maximum;
    in.get();
    if (!in || magic != "P6" || maximum != 255 || picture->width <= 0 || picture->height <= 0) {
        std::fprintf(stderr, "render_compare: %s is not a binary PPM picture\n", path.c_str());
        return false;
    }
    picture->rgb.resize(size_t(picture->width) * picture->height * 3);
    in.read(reinterpret_cast<char*>(picture->rgb.data()), std::streamsize(picture->rgb.size()));
    if (!in) {
        std::fprintf(stderr, "render_compare: %s is cut short\n", path.c_str());
        return false;
    }
    return true;
}

void WritePpm(const std::string& path, const Picture& picture) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
}

struct Figures {
    long covered = 0;
    long coverageDifferent = 0;
    long equal = 0;
    long withinOne = 0;
    long withinTwo = 0;
    long beyond = 0;  // beyond the scene's tolerance
    int largest = 0;
};

bool SameSize(const Picture& a, const Picture& b) {
    return a.width == b.width && a.height == b.height;
}

// Compares one scene; fills the figures and a picture of the faults (red:
// colour beyond the tolerance, yellow: covered in one picture only).
bool CompareScene(const std::string& folderA, const std::string& folderB, const Scene& scene, Figures* f) {
    Picture a, b, coverageA, coverageB;
    const std::string name = scene.name;
    if (!ReadPpm(folderA + "/" + name + ".ppm", &a) || !ReadPpm(folderB + "/" + name + ".ppm", &b) ||
        !ReadPpm(folderA + "/" + name + "_coverage.ppm", &coverageA) ||
        !ReadPpm(folderB + "/" + name + "_coverage.ppm", &coverageB)) {
        return false;
    }
    if (!SameSize(a, b) || !SameSize(a, coverageA) || !SameSize(a, coverageB)) {
        std::fprintf(stderr, "render_compare: %s: the pictures differ in size\n", name.c_str());
        return false;
    }
    const int tolerance = scene.kind == SceneKind::Filtered ? 2 : 1;
    Picture faults{a.width, a.height, std::vector<unsigned char>(a.rgb.size(), 0)};
    for (size_t p = 0; p < size_t(a.width) * a.height; ++p) {
        const bool inA = !coverageA.Black(p);
        const bool inB = !coverageB.Black(p);
        f->covered += inA ? 1 : 0;
        int difference = 0;
        for (int c = 0; c < 3; ++c) {
            difference = std::max(difference, std::abs(a.Channel(p, c) - b.Channel(p, c)));
        }
        f->largest = std::max(f->largest, difference);
        f->equal += difference == 0 ? 1 : 0;
        f->withinOne += difference == 1 ? 1 : 0;
        f->withinTwo += difference == 2 ? 1 : 0;
        if (inA != inB) {
            ++f->coverageDifferent;
            faults.rgb[p * 3] = faults.rgb[p * 3 + 1] = 0xFF;
        } else if (difference > tolerance) {
            ++f->beyond;
            faults.rgb[p * 3] = 0xFF;
        }
    }
    const bool passed = f->coverageDifferent == 0 && f->beyond == 0;
    if (!passed) {
        WritePpm(folderB + "/" + name + "_diff.ppm", faults);
    }
    return passed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_compare <folder A> <folder B>\n");
        return 2;
    }
    int failed = 0;
    std::printf("%-26s %9s %9s %9s %8s %8s %8s %7s  %s\n", "scene", "covered", "coverage", "equal", "off by 1",
                "off by 2", "beyond", "largest", "result");
    for (const Scene& scene : AllScenes()) {
        Figures f;
        const bool passed = CompareScene(argv[1], argv[2], scene, &f);
        std::printf("%-26s %9ld %9ld %9ld %8ld %8ld %8ld %7d  %s\n", scene.name, f.covered, f.coverageDifferent,
                    f.equal, f.withinOne, f.withinTwo, f.beyond, f.largest,
                    passed ? "ok"
                           : (scene.kind == SceneKind::Filtered ? "FAILED (filtered, 2 allowed)"
                                                                : "FAILED (blended, 1 allowed)"));
        failed += passed ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}
