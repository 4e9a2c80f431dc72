// smoke_check: the checks of the Wine smoke test.
//   smoke_check ball SHOT1 SHOT2 LEFT TOP WIDTH HEIGHT
//     finds ball A in two screenshots of the program's client area (at LEFT,
//     TOP, WIDTH x HEIGHT on the screen) and passes when it moved right.
//   smoke_check letterbox SHOT HEADLESS LEFT TOP WIDTH HEIGHT
//     the client area at LEFT, TOP, WIDTH x HEIGHT of the screenshot shows
//     the headless frame scaled linearly to the largest size of its aspect,
//     centred, and black around it.
//   smoke_check logs LINUX_LOG WINDOWS_LOG
//     compares two Log.txt files line for line, byte for byte, apart from
//     what the adapter itself reports and Wine's error number after the
//     close box.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codec/image_codec.h"

namespace {

// Ball A runs along the top of the playing field: picture rows 40 to 170.
constexpr int kBallBandTop = 40;
constexpr int kBallBandBottom = 170;
constexpr int kPictureHeight = 768;
constexpr int kPictureWidth = 1024;
// The two shots are a second apart; at the default start speed ball A
// covers far more than this.
constexpr double kLeastMove = 20.0;
constexpr int kLeastBallPixels = 200;

bool ReadPicture(const std::string& path, platform::codec::DecodedImage* image) {
    std::vector<uint8_t> bytes;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return platform::codec::DecodeImage(bytes.data(), bytes.size(), false, image) == D3D_OK;
}

// The ball's orange: strong red, much less green, little blue (the playing
// field is green, the stroboscope images are faint).
bool BallColour(uint32_t pixel) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r >= 150 && r - g >= 60 && b <= 100;
}

// The mean column of ball-coloured pixels in ball A's band, in picture pixels.
bool BallColumn(const std::string& path, int left, int top, int width, int height, double* column) {
    platform::codec::DecodedImage shot;
    if (!ReadPicture(path, &shot)) {
        std::fprintf(stderr, "smoke_check: %s is not a readable picture\n", path.c_str());
        return false;
    }
    const int firstRow = top + kBallBandTop * height / kPictureHeight;
    const int lastRow = top + kBallBandBottom * height / kPictureHeight;
    long count = 0;
    double sum = 0.0;
    for (int y = firstRow; y <= lastRow && y < int(shot.height); ++y) {
        for (int x = left; x < left + width && x < int(shot.width); ++x) {
            if (BallColour(shot.pixels[size_t(y) * shot.width + x])) {
                ++count;
                sum += x - left;
            }
        }
    }
    if (count < kLeastBallPixels) {
        std::fprintf(stderr, "smoke_check: no ball in the top band of %s\n", path.c_str());
        return false;
    }
    *column = sum / count * kPictureWidth / width;
    return true;
}

int CheckBall(char** argv) {
    const int left = std::atoi(argv[4]), top = std::atoi(argv[5]);
    const int width = std::atoi(argv[6]), height = std::atoi(argv[7]);
    double first = 0.0, second = 0.0;
    if (width <= 0 || height <= 0 || !BallColumn(argv[2], left, top, width, height, &first) ||
        !BallColumn(argv[3], left, top, width, height, &second)) {
        return 1;
    }
    std::printf("ball A at x = %.1f, a second later at x = %.1f\n", first, second);
    if (second - first < kLeastMove) {
        std::fprintf(stderr, "smoke_check: ball A did not move\n");
        return 1;
    }
    return 0;
}

// A channel of the real Direct3D's stretched picture may differ this much
// from our linear scaling of the headless frame (two filters, two
// renderers), and only this share of the picture's pixels by more.
constexpr int kChannelTolerance = 8;
constexpr double kMaxDifferentFraction = 0.002;
// A bar pixel is black: no channel above this.
constexpr int kBlackChannel = 8;

int Channel(uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

uint32_t At(const platform::codec::DecodedImage& image, int x, int y) {
    x = std::clamp(x, 0, int(image.width) - 1);
    y = std::clamp(y, 0, int(image.height) - 1);
    return image.pixels[size_t(y) * image.width + x];
}

// The headless frame at (x, y) of a width x height scaling, bilinear with
// pixel centres mapped onto each other.
uint32_t ScaledPixel(const platform::codec::DecodedImage& source, int width, int height, int x, int y) {
    const double sx = (x + 0.5) * source.width / width - 0.5;
    const double sy = (y + 0.5) * source.height / height - 0.5;
    const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
    const double fx = sx - x0, fy = sy - y0;
    uint32_t pixel = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double top = Channel(At(source, x0, y0), shift) * (1 - fx) + Channel(At(source, x0 + 1, y0), shift) * fx;
        const double bottom =
            Channel(At(source, x0, y0 + 1), shift) * (1 - fx) + Channel(At(source, x0 + 1, y0 + 1), shift) * fx;
        pixel |= uint32_t(std::lround(top * (1 - fy) + bottom * fy)) << shift;
    }
    return pixel;
}

int CheckLetterbox(char** argv) {
    platform::codec::DecodedImage shot, headless;
    if (!ReadPicture(argv[2], &shot) || !ReadPicture(argv[3], &headless) || headless.width != kPictureWidth) {
        std::fprintf(stderr, "smoke_check: %s or %s is not a readable picture\n", argv[2], argv[3]);
        return 1;
    }
    const int left = std::atoi(argv[4]), top = std::atoi(argv[5]);
    const int width = std::atoi(argv[6]), height = std::atoi(argv[7]);
    if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > int(shot.width) ||
        top + height > int(shot.height)) {
        std::fprintf(stderr, "smoke_check: the client area is not on the screenshot\n");
        return 1;
    }
    // The picture's place: the largest size of its aspect, centred.
    int placeWidth = width, placeHeight = height;
    const long wide = long(width) * kPictureHeight, tall = long(height) * kPictureWidth;
    if (wide > tall) {
        placeWidth = int((2L * kPictureWidth * height + kPictureHeight) / (2L * kPictureHeight));
    } else if (wide < tall) {
        placeHeight = int((2L * kPictureHeight * width + kPictureWidth) / (2L * kPictureWidth));
    }
    const int placeLeft = (width - placeWidth) / 2, placeTop = (height - placeHeight) / 2;
    long litBars = 0, different = 0;
    int largest = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t seen = At(shot, left + x, top + y);
            const int px = x - placeLeft, py = y - placeTop;
            if (px < 0 || py < 0 || px >= placeWidth || py >= placeHeight) {
                litBars += std::max({Channel(seen, 0), Channel(seen, 8), Channel(seen, 16)}) > kBlackChannel ? 1 : 0;
                continue;
            }
            const uint32_t wanted = ScaledPixel(headless, placeWidth, placeHeight, px, py);
            int difference = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                difference = std::max(difference, std::abs(Channel(seen, shift) - Channel(wanted, shift)));
            }
            largest = std::max(largest, difference);
            different += difference > kChannelTolerance ? 1 : 0;
        }
    }
    const double fraction = double(different) / (double(placeWidth) * placeHeight);
    std::printf(
        "client area %d x %d, picture %d x %d at (%d, %d): %ld bar pixels not black, %.3f %% of the "
        "picture's pixels differ by more than %d from the scaled headless frame (largest %d)\n",
        width, height, placeWidth, placeHeight, placeLeft, placeTop, litBars, 100.0 * fraction, kChannelTolerance,
        largest);
    return litBars == 0 && fraction <= kMaxDifferentFraction ? 0 : 1;
}

// The log's lines, each with its line end (CR LF) kept.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line + "\n");
    return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Every line of the log, apart from what the adapter itself reports (its
// description and the capability lines, which differ between our device and
// the real one) and the error number of the failed DestroyWindow after the
// close box: Wine reports 5 (access denied) for the window already
// destroyed, where Windows and our window layer report 1400 (invalid window
// handle). The line itself must be there in both.
std::vector<std::string> WithoutAdapterLines(const std::vector<std::string>& lines) {
    const std::string adapter = "D3D_Init Adapter Driver = ";
    const std::string destroyFailed = "Fehler bei DestroyWindows ";
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (StartsWith(line, "D3DDEVCAPS_") || StartsWith(line, "D3DDEVTYPE_")) {
            continue;
        }
        if (StartsWith(line, adapter)) {
            kept.push_back(adapter + "(adapter)\n");
        } else if (StartsWith(line, destroyFailed)) {
            kept.push_back(destroyFailed + "(error number)\n");
        } else {
            kept.push_back(line);
        }
    }
    return kept;
}

int CheckLogs(char** argv) {
    const std::vector<std::string> linuxLines = WithoutAdapterLines(ReadLines(argv[2]));
    const std::vector<std::string> windows = WithoutAdapterLines(ReadLines(argv[3]));
    if (linuxLines.empty()) {
        std::fprintf(stderr, "smoke_check: %s has no lines\n", argv[2]);
        return 1;
    }
    int differences = 0;
    for (size_t i = 0; i < std::max(linuxLines.size(), windows.size()); ++i) {
        const std::string a = i < linuxLines.size() ? linuxLines[i] : "(none)\n";
        const std::string b = i < windows.size() ? windows[i] : "(none)\n";
        if (a != b) {
            if (++differences <= 10) {
                std::fprintf(stderr, "line %zu differs:\n  Linux:   %s  Windows: %s", i + 1, a.c_str(), b.c_str());
            }
        }
    }
    std::printf("%zu lines compared, %d differ\n", linuxLines.size(), differences);
    return differences == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 8 && std::string(argv[1]) == "ball") {
        return CheckBall(argv);
    }
    if (argc == 8 && std::string(argv[1]) == "letterbox") {
        return CheckLetterbox(argv);
    }
    if (argc == 4 && std::string(argv[1]) == "logs") {
        return CheckLogs(argv);
    }
    std::fprintf(
        stderr,
        "usage: smoke_check ball SHOT1 SHOT2 LEFT TOP WIDTH HEIGHT | letterbox SHOT HEADLESS LEFT TOP WIDTH HEIGHT | "
        "logs LINUX_LOG WINDOWS_LOG\n");
    return 2;
}
