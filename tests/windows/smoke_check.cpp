// smoke_check: the checks of the Wine smoke test.
//   smoke_check ball SHOT1 SHOT2 LEFT TOP WIDTH HEIGHT
//     finds ball A in two screenshots of the program's client area (at LEFT,
//     TOP, WIDTH x HEIGHT on the screen) and passes when it moved right.
//   smoke_check logs LINUX_LOG WINDOWS_LOG
//     compares two Log.txt files line for line, byte for byte, apart from
//     what the adapter itself reports and Wine's error number after the
//     close box.
#include <algorithm>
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
    if (argc == 4 && std::string(argv[1]) == "logs") {
        return CheckLogs(argv);
    }
    std::fprintf(stderr, "usage: smoke_check ball SHOT1 SHOT2 LEFT TOP WIDTH HEIGHT | logs LINUX_LOG WINDOWS_LOG\n");
    return 2;
}
