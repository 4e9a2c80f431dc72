#include "app/loading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program_lifetime.h"
#include "core/globals.h"
#include "device/directx.h"
#include "drawables/line.h"
#include "platform/graphics_platform.h"
#include "simulation/simulation.h"
#include "tests/support/program_resources.h"
#include "tests/support/reference_frames.h"

namespace {

// The byte total the loading screen was first made for; the percentages of
// the edge cases below are taken against it.
constexpr int32_t kOriginalTotal = 1679023;

constexpr uint32_t kBackground = 0xFF00A918;
constexpr uint32_t kFrameColour = 0xFF111133;
constexpr uint32_t kBarColour = 0xFF2233EE;

struct PercentCase {
    int32_t loaded;
    float percent;
    float barEnd;
    const char* text;
};

TEST(ProgressFrame, PercentBarEndAndTextFollowTheBytesLoaded) {
    const PercentCase cases[] = {
        {0, 0.0f, 300.0f, "Wird geladen: 0 % fertig"},
        {kOriginalTotal, 100.0f, 723.0f, "Wird geladen: 100 % fertig"},
        {1000000, 59.558445f, 551.93225f, "Wird geladen: 60 % fertig"},
        {2 * kOriginalTotal, 200.0f, 1146.0f, "Wird geladen: 200 % fertig"},
    };
    char text[30];
    g_progressText = text;
    for (const PercentCase& c : cases) {
        const float percent = ProgressPercent(c.loaded, kOriginalTotal);
        EXPECT_FLOAT_EQ(percent, c.percent) << c.loaded;
        EXPECT_FLOAT_EQ(ProgressBarEnd(percent), c.barEnd) << c.loaded;
        FormatProgressText(percent);
        EXPECT_STREQ(text, c.text);
    }
    g_progressText = nullptr;
}

TEST(ProgressFrame, TextIsCutToItsThirtyBytes) {
    char buffer[40];
    std::memset(buffer, 'x', sizeof(buffer));
    g_progressText = buffer;
    FormatProgressText(123456789.0f);
    EXPECT_STREQ(buffer, "Wird geladen: 123456792 % fer");
    EXPECT_EQ(buffer[30], 'x');  // nothing written beyond the 30 bytes
    g_progressText = nullptr;
}

TEST(ProgressFrame, CommittedPictureSetEndsAtOneHundredPercent) {
    EXPECT_FLOAT_EQ(ProgressPercent(g_bytesExpected, g_bytesExpected), 100.0f);
}

// The shared drawing resources of start-up on a device of their own, in a
// working folder that holds the committed picture set as .\Graphics.
class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_hWnd = reinterpret_cast<HWND>(0x1);
        CreateGlobalResources();
        ASSERT_NE(g_dx->device, nullptr);
        m_LogStart = ReadWholeFile("Log.txt").size();
    }

    void TearDown() override {
        ReleaseGlobalResources();
        g_hWnd = nullptr;
    }

    static Picture Presented() {
        Picture picture;
        picture.pixels = platform::ReadBackBuffer(g_dx->device, &picture.width, &picture.height);
        return picture;
    }

    WorkingFolder m_Folder;
    size_t m_LogStart = 0;  // the log's length after the set-up
};

TEST_F(LoadingTest, ProgressFrameIsDrawnAsDesigned) {
    DrawProgressFrame(ProgressPercent(1000000, kOriginalTotal));
    const Picture frame = Presented();
    ASSERT_EQ(frame.width, 1024);
    EXPECT_EQ(frame.At(10, 10), kBackground);
    EXPECT_EQ(frame.At(1000, 700), kBackground);
    // The frame's four strokes, two pixels wide.
    EXPECT_EQ(frame.At(500, 349), kFrameColour);
    EXPECT_EQ(frame.At(500, 350), kFrameColour);
    EXPECT_EQ(frame.At(600, 370), kFrameColour);
    EXPECT_EQ(frame.At(299, 360), kFrameColour);
    EXPECT_EQ(frame.At(724, 360), kFrameColour);
    EXPECT_EQ(frame.At(500, 348), kBackground);
    // The bar, 18 pixels high, from 301 to 551.9.
    EXPECT_EQ(frame.At(301, 351), kBarColour);
    EXPECT_EQ(frame.At(551, 368), kBarColour);
    EXPECT_EQ(frame.At(552, 360), kBackground);
    EXPECT_EQ(frame.At(400, 369), kFrameColour);  // the bottom stroke, just below the bar
    // The red text "Wird geladen: 60 % fertig" in the bold font at (370, 300).
    int red = 0;
    for (int y = 295; y < 330; ++y) {
        for (int x = 360; x < 700; ++x) {
            red += frame.At(x, y) == 0xFFFF0000 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 200);
    EXPECT_EQ(frame.At(369, 310), kBackground);
    ExpectMatchesReference(frame, std::string(BRELK_APP_REFERENCE_DIR) + "/loading_60.png");
}

TEST_F(LoadingTest, BarAtTheEndsOfTheRange) {
    DrawProgressFrame(0.0f);
    Picture frame = Presented();
    EXPECT_EQ(frame.At(300, 360), kBarColour);  // a stub one pixel long, pointing left
    EXPECT_EQ(frame.At(301, 360), kBackground);

    DrawProgressFrame(100.0f);
    frame = Presented();
    EXPECT_EQ(frame.At(722, 360), kBarColour);  // ends at 723, one pixel inside the frame
    EXPECT_EQ(frame.At(723, 360), kFrameColour);
}

TEST_F(LoadingTest, EveryFrameIsDrawnTheSameWhateverTheFrameBeforeLeftOnTheLine) {
    const float percent = ProgressPercent(1000000, kOriginalTotal);
    DrawProgressFrame(percent);
    const Picture first = Presented();
    // The frame before ends with the line 18 wide in the bar's colour; the
    // next frame's strokes are two pixels wide in the frame's colour again.
    DrawProgressFrame(100.0f);
    DrawProgressFrame(percent);
    const Picture again = Presented();
    EXPECT_EQ(again.At(600, 352), kBackground);
    EXPECT_EQ(again.At(600, 350), kFrameColour);
    EXPECT_EQ(again.pixels, first.pixels);
}

TEST_F(LoadingTest, EachFailedPresentIsLoggedAndDrawingGoesOn) {
    platform::SetDeviceLost(g_dx->device, true);
    DrawProgressFrame(50.0f);
    DrawProgressFrame(50.0f);
    EXPECT_EQ(ReadWholeFile("Log.txt").substr(m_LogStart),
              "*FEHLER: Present DEVICELOST\r\n*FEHLER: Present DEVICELOST\r\n");
}

TEST_F(LoadingTest, ThreadDrawsUntilTheFlagIsClearedThenEnds) {
    platform::StartDrawRecord(g_dx->device);
    g_bytesLoaded = 0;
    g_loading = true;
    HANDLE thread = CreateThread(nullptr, 0, LoadingThread, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (platform::GetDrawRecord(g_dx->device).presents < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    g_loading = false;
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(thread);
    const platform::DrawRecord record = platform::GetDrawRecord(g_dx->device);
    platform::StopDrawRecord(g_dx->device);
    EXPECT_GE(record.presents, 2);
    EXPECT_EQ(record.clears, record.presents);
    EXPECT_STREQ(g_progressText, "Wird geladen: 0 % fertig");
}

TEST_F(LoadingTest, ThreadWithTheFlagAlreadyClearedDrawsNothing) {
    platform::StartDrawRecord(g_dx->device);
    g_loading = false;
    EXPECT_EQ(LoadingThread(nullptr), 0u);
    EXPECT_EQ(platform::GetDrawRecord(g_dx->device).presents, 0);
    platform::StopDrawRecord(g_dx->device);
}

TEST_F(LoadingTest, LoadWorldBuildsTheWorldAndLogsTheTotalOnceAfterTheLastPicture) {
    g_bytesLoaded = 4711;  // left over from before: the count starts again at 0
    LoadWorld();
    ASSERT_NE(g_world, nullptr);
    EXPECT_FALSE(g_loading.load());
    EXPECT_EQ(g_bytesLoaded.load(), g_bytesExpected);

    const std::string log = ReadWholeFile("Log.txt");
    const std::string total = "BYTES GESAMT: " + std::to_string(g_bytesExpected) + "\r\n";
    const size_t at = log.find(total);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("BYTES GESAMT", at + 1), std::string::npos);
    EXPECT_LT(log.rfind("*Frame geladen: Datei "), at);
    EXPECT_EQ(at + total.size(), log.size());  // the last line of loading
}

// The lines LoadWorld writes, from the first picture to the byte total.
std::vector<std::string> LoadingLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    bool loading = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        loading = loading || line.rfind("*Frame geladen", 0) == 0 || line.rfind("LoadSPR", 0) == 0 ||
                  line.rfind("*FEHLER: D3DX", 0) == 0;
        if (loading) {
            lines.push_back(line);
        }
        if (line.rfind("BYTES GESAMT", 0) == 0) {
            break;
        }
    }
    return lines;
}

std::vector<std::string> ReferenceLines(const std::string& name) {
    std::vector<std::string> lines;
    std::ifstream in(std::string(BRELK_APP_REFERENCE_DIR) + "/" + name);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The pictures are decoded ahead on worker threads, but the world still loads
// them in its own order: its log lines and the byte total come in the same
// order and with the same values as when each picture is decoded only when
// the world asks for it (the reference lines were written so). With a damaged set the refused
// picture and the missing one keep their lines in their places.
struct LoadingOrderCase {
    const char* name;
    const char* reference;
    bool damaged;
};

void PrintTo(const LoadingOrderCase& c, std::ostream* out) {
    *out << c.name;
}

class LoadingOrder : public ::testing::TestWithParam<LoadingOrderCase> {};

TEST_P(LoadingOrder, LinesFollowTheWorldsOrder) {
    const LoadingOrderCase& c = GetParam();
    WorkingFolder folder(WorkingFolder::Pictures::kCopied);
    if (c.damaged) {
        std::filesystem::resize_file("Graphics/Kugel00.png", 400);
        std::ofstream("Graphics/infoscreen1E00.jpg", std::ios::binary | std::ios::trunc) << "no picture";
        std::filesystem::remove("Graphics/Abschuss00.png");
    }
    g_hWnd = reinterpret_cast<HWND>(0x1);
    CreateGlobalResources();
    ASSERT_NE(g_dx->device, nullptr);
    LoadWorld();
    const std::vector<std::string> lines = LoadingLines(ReadWholeFile("Log.txt"));
    ReleaseGlobalResources();
    g_hWnd = nullptr;
    const std::vector<std::string> expected = ReferenceLines(c.reference);
    ASSERT_GT(expected.size(), 200u);
    EXPECT_EQ(expected, lines);
}

INSTANTIATE_TEST_SUITE_P(PictureSets, LoadingOrder,
                         ::testing::Values(LoadingOrderCase{"Intact", "loading_lines.txt", false},
                                           LoadingOrderCase{"Damaged", "loading_lines_damaged.txt", true}),
                         [](const ::testing::TestParamInfo<LoadingOrderCase>& info) { return info.param.name; });

}  // namespace
