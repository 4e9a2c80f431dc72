// The recorder beside a whole world: a run lasts from its first advancing
// pass to the next reset, Stop and Start continue it, a halt writes what is
// new to the file at once, and the next run follows after an empty line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording/record_file.h"
#include "recording/run_recorder.h"
#include "simulation/world_ids.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace {

constexpr double kRate = 10.0;

// The file's lines, split at CR LF, without the byte order mark.
std::vector<std::string> FileLines(const std::string& path) {
    std::string text = ReadWholeFile(path);
    const std::string mark(kUtf8Mark);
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

std::string TimeOf(const std::string& row) {
    return row.substr(0, row.find(','));
}

class RecorderTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::string reason;
        ASSERT_TRUE(m_File.Open(m_Dir.File("runs.csv"), &reason)) << reason;
        Recorded(2);  // the first pass chooses the mode
    }

    void Recorded(int passes) {
        for (int i = 0; i < passes; ++i) {
            Pass(kRate);
            m_Recorder.AfterPass(*world, kRate);
        }
    }

    std::vector<std::string> Lines() const { return FileLines(m_Dir.File("runs.csv")); }

    TempDir m_Dir;
    cRecordFile m_File;
    cRunRecorder m_Recorder{&m_File};
};

constexpr size_t kHeaderLines = 7;  // six set-up lines and the column names

TEST_F(RecorderTest, StopAndStartContinueTheRunAHaltWritesItAndTheNextRunFollows) {
    world->OnEvent(kStartEvent);
    Recorded(10);
    EXPECT_EQ(ReadWholeFile(m_Dir.File("runs.csv")), "") << "written before the run halted";
    world->OnEvent(kStopEvent);
    Recorded(3);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), kHeaderLines + 10);
    EXPECT_EQ(lines[0], "Modus,Feder");
    EXPECT_EQ(TimeOf(lines[kHeaderLines]), "0.1000");
    EXPECT_EQ(TimeOf(lines.back()), "1.0000");

    world->OnEvent(kStartEvent);
    Recorded(5);
    world->OnEvent(kResetEvent);
    Recorded(1);
    lines = Lines();
    ASSERT_EQ(lines.size(), kHeaderLines + 15);
    EXPECT_EQ(TimeOf(lines.back()), "1.5000");

    // A step from the set-up is a run of its own.
    world->OnEvent(kStepEvent);
    Recorded(5);
    lines = Lines();
    ASSERT_GT(lines.size(), kHeaderLines + 15 + 1 + kHeaderLines);
    EXPECT_EQ(lines[kHeaderLines + 15], "");
    EXPECT_EQ(lines[kHeaderLines + 16], "Modus,Feder");
    EXPECT_EQ(TimeOf(lines[kHeaderLines + 16 + kHeaderLines]), "0.1000");
    EXPECT_EQ(m_Recorder.LastRunText().substr(0, 12), "Modus,Feder\r");
}

}  // namespace
