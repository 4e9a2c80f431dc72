// The recorder beside a whole world: a row of the set-up, rows at the row
// interval of simulated time, at the launch and at the last pass before a
// halt; the rows on the disk at every halt and once a second of wall time,
// not before; the line of each way a run ends; a run lasts from its first
// advancing pass to the next reset, Stop and Start continue it; a write that
// fails closes the file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <malloc.h>

#include "gui/button.h"
#include "recording/record_file.h"
#include "recording/run_recorder.h"
#include "recording/run_texts.h"
#include "recording/set_up_line.h"
#include "simulation/language_manager.h"
#include "simulation/world_ids.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own count (its runtime's interface, declared here as
// GCC installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// The bytes the heap holds for the program now.
size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

constexpr double kRate = 60.0;
constexpr float kFullTension = 10.0f;  // the spring slider's bottom: impulse 180

// The file's lines, split at CR LF, without the byte order mark.
std::vector<std::string> FileLines(const std::string& path) {
    std::string text = ReadWholeFile(path);
    const std::string mark(kUtf8Mark);
    if (text.empty()) {
        return {};
    }
    EXPECT_EQ(text.substr(0, mark.size()), mark);
    text.erase(0, mark.size());
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string FirstField(const std::string& line) {
    return line.substr(0, line.find(';'));
}

// The rows' times: the lines that begin with a digit.
std::vector<std::string> Times(const std::vector<std::string>& lines) {
    std::vector<std::string> times;
    for (const std::string& line : lines) {
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            times.push_back(FirstField(line));
        }
    }
    return times;
}

class RecorderTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        OpenRecorder(kDefaultRowInterval);
    }

    void OpenRecorder(double interval) {
        m_Recorder.reset();
        m_File = std::make_unique<cRecordFile>([this] { return m_Now; });
        std::string reason;
        ASSERT_TRUE(m_File->Open(m_Dir.File("runs.csv"), &reason)) << reason;
        sRecordOptions options;
        options.interval = interval;
        m_Recorder = std::make_unique<cRunRecorder>(m_File.get(), options);
        Recorded(2);  // the first pass chooses the mode
    }

    void Recorded(int passes, double rate = kRate) {
        for (int i = 0; i < passes; ++i) {
            Pass(rate);
            m_Recorder->AfterPass(*world, rate);
        }
    }

    void TensionFully() { Widget(world->m_SpringSliderIndex)->SetValue(kFullTension); }

    std::vector<std::string> Lines() const { return FileLines(m_Dir.File("runs.csv")); }

    TempDir m_Dir;
    double m_Now = 100.0;
    std::unique_ptr<cRecordFile> m_File;
    std::unique_ptr<cRunRecorder> m_Recorder;
};

constexpr size_t kHeaderLines = 7;  // six set-up lines and the column names

TEST_F(RecorderTest, RowsAtTheIntervalOnTheDiskEverySecondAndAtAHalt) {
    world->OnEvent(kStartEvent);
    Recorded(10);  // 1/6 s
    EXPECT_EQ(ReadWholeFile(m_Dir.File("runs.csv")), "") << "on the disk before a second had gone";
    m_Now += 0.999;
    Recorded(1);
    EXPECT_EQ(ReadWholeFile(m_Dir.File("runs.csv")), "");
    m_Now += 0.001;
    Recorded(1);  // 12 passes: 0.2 s
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), kHeaderLines + 5);
    EXPECT_EQ(lines[0], "Modus;Modus Feder");
    EXPECT_EQ(Times(lines), (std::vector<std::string>{"0,0000", "0,0500", "0,1000", "0,1500", "0,2000"}));

    Recorded(2);
    world->OnEvent(kStopEvent);
    Recorded(3);
    // The halt puts the last pass (14/60 s) on the disk at once, and no end
    // line yet: Start may go on.
    lines = Lines();
    EXPECT_EQ(Times(lines).back(), "0,2333");
    EXPECT_EQ(lines.size(), kHeaderLines + 6);

    world->OnEvent(kStartEvent);
    Recorded(4);  // 18/60 s = 0.3 s
    world->OnEvent(kStopEvent);
    Recorded(1);
    world->OnEvent(kResetEvent);
    Recorded(1);
    lines = Lines();
    EXPECT_EQ(Times(lines).back(), "0,3000");
    EXPECT_EQ(lines.back(), "Ende;Mit Stop angehalten;0,3000");
}

TEST_F(RecorderTest, TheSetUpRowTheLaunchRowAndTheHitLine) {
    // Goal-from-rest at full tension: the spring relaxes 10 a pass and ball
    // B is launched in the eighth running pass, at 8/60 s.
    ClickWidget(world->m_RestModeRadioIndex);
    TensionFully();
    Recorded(2);
    world->OnEvent(kStartEvent);
    ASSERT_TRUE([&] {
        for (int i = 0; i < 2000 && world->m_Running; ++i) {
            Recorded(1);
        }
        Recorded(1);
        return !world->m_Running;
    }());
    const std::vector<std::string> lines = Lines();
    ASSERT_GT(lines.size(), kHeaderLines);
    // No start speed in this mode: both balls start at rest.
    EXPECT_EQ(lines[1], "Masse;2,50");
    EXPECT_EQ(lines[2], "Federspannung (px);90,00");
    const std::vector<std::string> times = Times(lines);
    ASSERT_GT(times.size(), 5u);
    EXPECT_EQ(times[0], "0,0000");
    EXPECT_EQ(times[1], "0,0500");
    EXPECT_EQ(times[2], "0,1000");
    EXPECT_EQ(times[3], "0,1333");
    EXPECT_EQ(times[4], "0,1500");
    // Ball B rises to ball A and they touch: the line gives the last pass.
    EXPECT_EQ(lines.back(), "Ende;Treffer: die Kugeln haben sich berührt;" + times.back());
    // Nothing more once the run has ended for good.
    const size_t count = lines.size();
    world->OnEvent(kStartEvent);
    Recorded(3);
    world->OnEvent(kResetEvent);
    Recorded(1);
    EXPECT_EQ(Lines().size(), count);
}

// The page's line: the set-up with the language's decimal sign, then the
// run's time, then how it halted, until the reset.
TEST_F(RecorderTest, TheSetUpLineTellsTheTimeAndTheHalt) {
    const std::string setUp =
        "Startgeschwindigkeit 130 px/s \xC2\xB7 Masse 2,50 \xC2\xB7 Federspannung 0 px \xC2\xB7 Abschusswinkel "
        "0,0\xC2\xB0";
    EXPECT_EQ(SetUpLine(*world, *m_Recorder), setUp);
    world->OnEvent(kStartEvent);
    Recorded(3);
    EXPECT_EQ(SetUpLine(*world, *m_Recorder), setUp + " \xC2\xB7 Zeit 0,05 s");
    world->OnEvent(kStopEvent);
    Recorded(1);
    EXPECT_EQ(SetUpLine(*world, *m_Recorder), setUp + " \xC2\xB7 Zeit 0,05 s \xC2\xB7 Mit Stop angehalten");
    world->OnEvent(kResetEvent);
    Recorded(1);
    EXPECT_EQ(SetUpLine(*world, *m_Recorder), setUp);
}

TEST_F(RecorderTest, TheEndsOfAStepOfAResetAndOfTheProgram) {
    world->OnEvent(kStepEvent);
    Recorded(10);  // a step lasts 7 passes at 60 passes/s
    world->OnEvent(kResetEvent);
    Recorded(2);
    world->OnEvent(kStartEvent);
    Recorded(5);
    world->OnEvent(kResetEvent);
    Recorded(2);
    world->OnEvent(kStartEvent);
    Recorded(5);
    m_Recorder->Finish();
    std::vector<std::string> ends;
    for (const std::string& line : Lines()) {
        if (FirstField(line) == "Ende") {
            ends.push_back(line);
        }
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"Ende;Ende eines Schritts;0,1167", "Ende;Zurückgesetzt;0,0833",
                                              "Ende;Programm beendet;0,0833"}));
}

TEST_F(RecorderTest, EveryPassAtIntervalZeroAndAsManyRowsAtAnyPassRate) {
    OpenRecorder(0.0);
    world->OnEvent(kStartEvent);
    Recorded(6);
    world->OnEvent(kStopEvent);
    Recorded(1);
    EXPECT_EQ(Times(Lines()), (std::vector<std::string>{"0,0000000", "0,0166667", "0,0333333", "0,0500000", "0,0666667",
                                                        "0,0833333", "0,1000000"}));
}

struct PaceCase {
    double rate;
};

class RecorderPace : public RecorderTest, public ::testing::WithParamInterface<double> {};

// Half a second of a spring run: the same rows at every pass rate, each at
// its own pass's time, and ball A's 130 px/s from neighbouring rows.
TEST_P(RecorderPace, RowsAtTheSameTimesWithTheSpeedOfBallA) {
    const double rate = GetParam();
    world->OnEvent(kStartEvent);
    Recorded(static_cast<int>(std::lround(rate / 2.0)), rate);
    world->OnEvent(kStopEvent);
    Recorded(1, rate);
    const std::vector<std::string> lines = Lines();
    const std::vector<std::string> times = Times(lines);
    ASSERT_EQ(times.size(), 11u);
    for (size_t i = 0; i < times.size(); ++i) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "0,%04d", static_cast<int>(i * 500));
        EXPECT_EQ(times[i], expected);
    }
    std::vector<double> x;
    for (const std::string& line : lines) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) {
            continue;
        }
        std::string field = line.substr(line.find(';') + 1);
        field = field.substr(0, field.find(';'));
        field[field.find(',')] = '.';
        x.push_back(std::stod(field));
    }
    for (size_t i = 1; i < x.size(); ++i) {
        EXPECT_NEAR((x[i] - x[i - 1]) / 0.05, 130.0, 1.3) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, RecorderPace, ::testing::Values(60.0, 600.0));

// A run that never ends, a row at every pass: the heap holds no more after
// 200,000 rows than after 1,000 (one buffer of the file), while the file
// grows by every row.
TEST_F(RecorderTest, ARunThatNeverEndsHoldsItsMemoryFlat) {
    OpenRecorder(0.0);
    world->OnEvent(kStartEvent);
    Recorded(2);
    const auto advance = [this](int passes) {
        for (int i = 0; i < passes; ++i) {
            ++world->m_PhysicsPasses;
            m_Recorder->AfterPass(*world, kRate);
        }
    };
    advance(1000);
    m_File->Flush();
    const size_t heapBefore = HeapBytesInUse();
    const size_t fileBefore = ReadWholeFile(m_Dir.File("runs.csv")).size();
    advance(200000);
    m_File->Flush();
    const size_t heapAfter = HeapBytesInUse();
    EXPECT_LT(heapAfter, heapBefore + 2 * cRecordFile::kBufferBytes);
    EXPECT_GT(ReadWholeFile(m_Dir.File("runs.csv")).size(), fileBefore + 200000 * 60);
    EXPECT_EQ(m_Recorder->LastTable(), nullptr);
}

// A text of the screen in UTF-8: its bytes are the bitmap font's codes,
// Windows-1252 but for three Turkish letters.
std::string Utf8OfScreenText(const std::string& bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        const unsigned code = byte == 0xCC ? 0x130 : byte == 0xEC ? 0x131 : byte == 0xF2 ? 0x11F : byte;
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

// The tables name each mode by its button's text in the run's language.
TEST_F(RecorderTest, ModeNamesAreTheModeButtonsTexts) {
    const cLanguageManager& languages = *world->m_LanguageManager;
    const int modeTexts[] = {world->m_SpringModeText, world->m_VentilatorModeText, world->m_RestModeText,
                             world->m_MovementModeText};
    for (int language : {kGerman, kEnglish, kTurkish}) {
        for (int mode = 0; mode < 4; ++mode) {
            const std::string screen = languages.m_TextEntries[modeTexts[mode]]->m_Strings[language];
            EXPECT_EQ(RunTextsOf(language).modeNames[mode], Utf8OfScreenText(screen))
                << "language " << language << ", mode " << mode;
        }
    }
}

TEST(RecordFile, AFailedWriteClosesTheFileAndTellsItsReasonOnce) {
    cRecordFile file;
    std::string reason;
    ASSERT_TRUE(file.Open("/dev/full", &reason)) << reason;
    file.BeginRun();
    file.Write("Modus;Modus Feder\r\n");
    EXPECT_TRUE(file.IsOpen()) << "written before its flush";
    file.Flush();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.TakeFailure(), "No space left on device");
    EXPECT_EQ(file.TakeFailure(), "");
    file.Write("more\r\n");
    file.Flush();
    EXPECT_EQ(file.TakeFailure(), "");
}

TEST(RecordFile, AFullBufferGoesToTheDiskWithoutWaiting) {
    TempDir dir;
    double now = 0.0;
    cRecordFile file([&now] { return now; });
    std::string reason;
    ASSERT_TRUE(file.Open(dir.File("runs.csv"), &reason)) << reason;
    const std::string line(99, 'x');
    for (size_t written = 0; written < cRecordFile::kBufferBytes; written += line.size() + 2) {
        EXPECT_EQ(ReadWholeFile(dir.File("runs.csv")), "");
        file.Write(line + "\r\n");
    }
    EXPECT_GE(ReadWholeFile(dir.File("runs.csv")).size(), cRecordFile::kBufferBytes);
}

}  // namespace
