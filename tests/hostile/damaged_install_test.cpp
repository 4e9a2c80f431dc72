// The program in a damaged install: the picture set missing, one picture
// missing, pictures cut short, of wrong bytes or of absurd size, fonts
// corrupt, empty or missing. Each run shows what it can, names a damaged
// picture in the log (a font gives no message: it draws no text), ends
// through End (or, where End cannot be seen, at the end of its script) with
// exit code 0, and writes nothing outside its working directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
        {"OnePictureMissing",
         [](const Sandbox& s) { s.RemoveFile("Kugel00.png"); },
         {"LoadSPR: Keine Frames gefunden!"},
         true},
        {"TruncatedPng", [](const Sandbox& s) { s.KeepFirstBytes("Kugel00.png", 400); }, {kPictureRefused}, true},
        {"JpegOfWrongBytes",
         [](const Sandbox& s) { FillWithWrongBytes(s, "infoscreen100.jpg"); },
         {kPictureRefused},
         true},
        {"PngOfAbsurdSize",
         [](const Sandbox& s) { GiveThePngAbsurdSize(s, "Kugel00.png", 1000000, 1000000); },
         {kPictureRefused},
         true},
        {"JpegOfAbsurdSize",
         [](const Sandbox& s) { GiveTheJpegAbsurdSize(s, "infoscreen100.jpg", 65000, 65000); },
         {kPictureRefused},
         true},
        {"CorruptFont", [](const Sandbox& s) { s.KeepFirstBytes("Arial12.FNT", 150); }, {}, true},
        {"EmptyFont", [](const Sandbox& s) { s.KeepFirstBytes("Arial14B.FNT", 0); }, {}, true},
    };
}

class DamagedInstall : public ::testing::TestWithParam<DamageCase> {};

// Start a run, look at the info screen (the JPEG), leave it, then End.
std::string StartInfoEndScript() {
    return "rate 10\nwait 3\nscreenshot start.png\n" + scenes::Click(scenes::kStart) + "wait 10\nscreenshot run.png\n" +
           scenes::Click(scenes::kInfo) + "wait 3\nscreenshot info.png\n" + scenes::Click(scenes::kEnd) + "wait 3\n" +
           scenes::Click(scenes::kEnd) + "wait 5\n";
}

TEST_P(DamagedInstall, ShowsWhatItCanAndEndsCleanly) {
    const DamageCase& c = GetParam();
    Sandbox sandbox;
    c.damage(sandbox);
    const SandboxRun run = sandbox.Run(StartInfoEndScript());
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(0, run.exitCode) << run.output;
    for (const std::string& line : c.logLines) {
        EXPECT_GE(LinesStartingWith(run.log, line), 1) << "missing log line: " << line << "\n" << run.log;
    }
    EXPECT_EQ(LinesStartingWith(run.log, "cFont"), 0) << run.log;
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

// Without a single picture that loads, the program says where it looked for
// the Graphics folder and ends before anything is made: exit code 3
// (ERROR_PATH_NOT_FOUND), the log of an earlier run untouched, nothing else
// written.
struct MissingSetCase {
    const char* name;
    std::function<void(Sandbox&)> damage;
};

class MissingPictureSet : public ::testing::TestWithParam<MissingSetCase> {};

TEST_P(MissingPictureSet, TellsWhereItLookedAndEndsBeforeAnything) {
    Sandbox sandbox;
    GetParam().damage(sandbox);
    const std::string earlierLog = "...und los gehts...\r\nan earlier run\r\n";
    std::ofstream(sandbox.Work() / "Log.txt", std::ios::binary) << earlierLog;
    const SandboxRun run = sandbox.Run("wait 3\nscreenshot never.png\n", {"--record", "runs.csv"});
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(3, run.exitCode) << run.output;
    EXPECT_EQ(earlierLog, run.log);
    // One line on standard error (the scripted window layer has no display),
    // in German, naming the working folder's Graphics and the one beside the
    // program.
    EXPECT_EQ(0u, run.output.find("Brelk: Brelk findet seine Bilder nicht. Gesucht wurde der Ordner")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find((sandbox.Work() / "Graphics").string())) << run.output;
    EXPECT_NE(std::string::npos, run.output.find(sandbox.ProgramFolder().string() + "/Graphics")) << run.output;
    EXPECT_EQ(1, std::count(run.output.begin(), run.output.end(), '\n')) << run.output;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.Work())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    const std::vector<std::string> expected = std::filesystem::exists(sandbox.Work() / "Graphics")
                                                  ? std::vector<std::string>{"Graphics", "Log.txt"}
                                                  : std::vector<std::string>{"Log.txt"};
    EXPECT_EQ(expected, left);
    EXPECT_TRUE(sandbox.WrittenOutside().empty()) << sandbox.WrittenOutside().front();
}

std::vector<MissingSetCase> MissingSetCases() {
    return {
        {"NoGraphicsFolderAnywhere", [](Sandbox& s) { s.InstallProgramAside(false); }},
        {"EmptyGraphicsFolder",
         [](Sandbox& s) {
             s.InstallProgramAside(false);
             std::filesystem::create_directory(s.Work() / "Graphics");
         }},
        {"NoPictureDecodes",
         [](Sandbox& s) {
             s.InstallProgramAside(true);
             for (const auto& entry : std::filesystem::directory_iterator(s.ProgramFolder() / "Graphics")) {
                 std::filesystem::resize_file(entry.path(), 40);
             }
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Damage, MissingPictureSet, ::testing::ValuesIn(MissingSetCases()),
                         [](const ::testing::TestParamInfo<MissingSetCase>& info) { return info.param.name; });

// Started from an empty folder, the program reads its pictures from beside
// its own file and draws exactly what it draws in its own folder; the log
// and the record file stay in the working folder, nothing is written beside
// the program.
TEST(PicturesBesideTheProgram, AreFoundFromAnyWorkingFolder) {
    Sandbox inPlace;
    const SandboxRun inPlaceRun = inPlace.Run(StartInfoEndScript());
    ASSERT_EQ(0, inPlaceRun.exitCode) << inPlaceRun.output;

    Sandbox aside;
    aside.InstallProgramAside(true);
    const SandboxRun run = aside.Run(StartInfoEndScript(), {"--record", "runs.csv"});
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(0, LinesStartingWith(run.log, "LoadSPR: Keine Frames gefunden!")) << run.log;
    EXPECT_EQ(LogLines(inPlaceRun.log), LogLines(run.log));
    scenes::ExpectCleanShutdown(run.log, true);
    EXPECT_TRUE(std::filesystem::is_regular_file(aside.Work() / "runs.csv"));
    EXPECT_FALSE(std::filesystem::exists(aside.Work() / "Graphics"));
    EXPECT_TRUE(aside.WrittenOutside().empty()) << aside.WrittenOutside().front();
    for (const char* shot : {"start.png", "run.png", "info.png"}) {
        EXPECT_LE(scenes::DifferingPixels(inPlace.Screenshot(shot), aside.Screenshot(shot)), 0) << shot;
    }
}

// A damaged font draws no text; everything else is drawn as in an intact
// install. The small font writes every label, the bold one only the loading
// screen's line.
struct FontDamageCase {
    const char* name;
    std::function<void(const Sandbox&)> damage;
    bool labelsVanish;
};

// Label texts on the plain field: the speed and mass labels at the bottom left.
struct Box {
    int left, top, right, bottom;
};
constexpr Box kLabelBoxes[] = {{2, 600, 130, 622}, {2, 682, 70, 702}};

int PixelsNotOfColourIn(const ::Picture& picture, const Box& box, uint32_t colour) {
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            count += picture.At(x, y) != colour ? 1 : 0;
        }
    }
    return count;
}

void PrintTo(const FontDamageCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedFont : public ::testing::TestWithParam<FontDamageCase> {};

TEST_P(DamagedFont, ProgramRunsOnAndDrawsWithoutThatFontsText) {
    const FontDamageCase& c = GetParam();
    const std::string script = "rate 10\nwait 3\nscreenshot start.png\n" + scenes::Click(scenes::kEnd) + "wait 3\n";
    Sandbox intact;
    const SandboxRun intactRun = intact.Run(script);
    ASSERT_TRUE(intactRun.finished) << intactRun.output;
    Sandbox damaged;
    c.damage(damaged);
    const SandboxRun run = damaged.Run(script);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(run.log, intactRun.log);  // no message: the log is that of an intact install
    scenes::ExpectCleanShutdown(run.log, true);

    const ::Picture expected = intact.Screenshot("start.png");
    const ::Picture picture = damaged.Screenshot("start.png");
    ASSERT_EQ(1024, picture.width);
    for (const Box& box : kLabelBoxes) {
        ASSERT_GT(PixelsNotOfColourIn(expected, box, scenes::kFieldGreen), 50);  // the intact label's text
        EXPECT_EQ(PixelsNotOfColourIn(picture, box, scenes::kFieldGreen) == 0, c.labelsVanish);
    }
    const int differing = scenes::DifferingPixels(picture, expected);
    if (c.labelsVanish) {
        // Only the texts are missing: balls, widgets and the field are drawn.
        EXPECT_GT(differing, 0);
        EXPECT_LT(differing, 1024 * 768 / 50);
    } else {
        EXPECT_EQ(differing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFont,
    ::testing::Values(
        FontDamageCase{"SmallFontCorrupt", [](const Sandbox& s) { s.KeepFirstBytes("Arial12.FNT", 150); }, true},
        FontDamageCase{"SmallFontMissing", [](const Sandbox& s) { s.RemoveFile("Arial12.FNT"); }, true},
        FontDamageCase{"BoldFontEmpty", [](const Sandbox& s) { s.KeepFirstBytes("Arial14B.FNT", 0); }, false}),
    [](const ::testing::TestParamInfo<FontDamageCase>& info) { return std::string(info.param.name); });

}  // namespace
