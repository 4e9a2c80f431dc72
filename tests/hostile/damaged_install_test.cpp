// The program in a damaged install: the picture folder or one picture
// missing, pictures cut short, of wrong bytes or of absurd size, fonts
// corrupt or empty. Each run shows what it can, names the damage in the log,
// ends through End (or, where End cannot be seen, at the end of its script)
// with exit code 0, and writes nothing outside its working directory.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/hostile/sandbox.h"
#include "tests/hostile/scenes.h"

namespace {

// Writes a big-endian value into a byte string.
void PutBigEndian(std::string* bytes, size_t at, uint32_t value, int length) {
    for (int i = 0; i < length; ++i) {
        (*bytes)[at + i] = static_cast<char>(value >> (8 * (length - 1 - i)));
    }
}

uint32_t Crc32(const std::string& bytes, size_t from, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < from + length; ++i) {
        crc ^= static_cast<uint8_t>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// The PNG's header says width x height; its CRC is mended so that only the
// size is wrong.
void GiveThePngAbsurdSize(const Sandbox& sandbox, const std::string& name, uint32_t width, uint32_t height) {
    std::string png = sandbox.ReadBytes(name);
    ASSERT_GT(png.size(), 33u);
    PutBigEndian(&png, 16, width, 4);
    PutBigEndian(&png, 20, height, 4);
    PutBigEndian(&png, 29, Crc32(png, 12, 17), 4);
    sandbox.WriteBytes(name, png);
}

void GiveTheJpegAbsurdSize(const Sandbox& sandbox, const std::string& name, uint16_t width, uint16_t height) {
    std::string jpeg = sandbox.ReadBytes(name);
    for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
        const uint8_t marker = static_cast<uint8_t>(jpeg[i + 1]);
        if (static_cast<uint8_t>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            PutBigEndian(&jpeg, i + 5, height, 2);
            PutBigEndian(&jpeg, i + 7, width, 2);
            sandbox.WriteBytes(name, jpeg);
            return;
        }
    }
    ADD_FAILURE() << "no frame header in " << name;
}

// Bytes of the right length that are no picture at all.
void FillWithWrongBytes(const Sandbox& sandbox, const std::string& name) {
    const size_t length = sandbox.ReadBytes(name).size();
    std::string wrong(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        wrong[i] = static_cast<char>((i * 131 + 7) % 251);
    }
    sandbox.WriteBytes(name, wrong);
}

struct DamageCase {
    const char* name;
    std::function<void(const Sandbox&)> damage;
    std::vector<std::string> logLines;  // lines the log must hold
    bool endVisible;                    // the End button can be clicked
};

const std::string kPictureRefused = "*FEHLER: D3DXCreateTextureFromFile";

std::vector<DamageCase> DamageCases() {
    return {
        {"GraphicsFolderMissing", [](const Sandbox& s) { s.RemoveGraphics(); },
         {"cFont: Datei nicht gefunden: .\\Graphics\\Arial12.FNT",
          "cFont: Datei nicht gefunden: .\\Graphics\\Arial14B.FNT", "LoadSPR: Keine Frames gefunden!",
          "BYTES GESAMT: 0"},
         false},
        {"OnePictureMissing", [](const Sandbox& s) { s.RemoveFile("Kugel00.png"); },
         {"LoadSPR: Keine Frames gefunden!"}, true},
        {"TruncatedPng", [](const Sandbox& s) { s.KeepFirstBytes("Kugel00.png", 400); }, {kPictureRefused}, true},
        {"JpegOfWrongBytes", [](const Sandbox& s) { FillWithWrongBytes(s, "infoscreen100.jpg"); },
         {kPictureRefused}, true},
        {"PngOfAbsurdSize", [](const Sandbox& s) { GiveThePngAbsurdSize(s, "Kugel00.png", 1000000, 1000000); },
         {kPictureRefused}, true},
        {"JpegOfAbsurdSize", [](const Sandbox& s) { GiveTheJpegAbsurdSize(s, "infoscreen100.jpg", 65000, 65000); },
         {kPictureRefused}, true},
        {"CorruptFont", [](const Sandbox& s) { s.KeepFirstBytes("Arial12.FNT", 150); },
         {"cFont: Datei unbrauchbar: .\\Graphics\\Arial12.FNT"}, true},
        {"EmptyFont", [](const Sandbox& s) { s.KeepFirstBytes("Arial14B.FNT", 0); },
         {"cFont: Datei unbrauchbar: .\\Graphics\\Arial14B.FNT"}, true},
    };
}

class DamagedInstall : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedInstall, ShowsWhatItCanAndEndsCleanly) {
    const DamageCase& c = GetParam();
    Sandbox sandbox;
    c.damage(sandbox);
    // Start a run, look at the info screen (the JPEG), leave it, then End.
    const SandboxRun run = sandbox.Run("rate 10\nwait 3\nscreenshot start.png\n" + scenes::Click(scenes::kStart) +
                                       "wait 10\nscreenshot run.png\n" + scenes::Click(scenes::kInfo) +
                                       "wait 3\nscreenshot info.png\n" + scenes::Click(scenes::kEnd) + "wait 3\n" +
                                       scenes::Click(scenes::kEnd) + "wait 5\n");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(0, run.exitCode) << run.output;
    for (const std::string& line : c.logLines) {
        EXPECT_GE(LinesStartingWith(run.log, line), 1) << "missing log line: " << line << "\n" << run.log;
    }
    scenes::ExpectCleanShutdown(run.log, c.endVisible);
    EXPECT_TRUE(sandbox.WrittenOutside().empty()) << sandbox.WrittenOutside().front();
    // The picture was drawn: the field's green and something on it.
    for (const char* shot : {"start.png", "run.png", "info.png"}) {
        const ::Picture picture = sandbox.Screenshot(shot);
        ASSERT_EQ(1024, picture.width) << shot;
        EXPECT_GT(scenes::PixelsOfColour(picture, scenes::kFieldGreen), 1000) << shot;
        EXPECT_GT(scenes::PixelsNotOfColour(picture, scenes::kFieldGreen), 500) << shot;
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedInstall, ::testing::ValuesIn(DamageCases()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

}  // namespace
