// The runs' tables the program writes with --record FILE: a spring run at
// the launcher's full tension, a second run after a change of mode, the
// program's pictures and log unchanged by the recording, and a file that
// cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/reference_frames.h"

namespace {

constexpr Point kArrowsCheck = {724, 744};
constexpr Point kRestModeRadio = {332, 698};
constexpr int kRate = 10;
constexpr double kStep = 1.0 / kRate;
// The slider's start speed, and the upward speed the launcher's full tension
// (impulse 180) gives a ball of the start mass 2.5.
constexpr double kStartSpeed = 130.0;
constexpr double kLaunchSpeed = 72.0;
constexpr double kPrinted = 0.006;  // two decimals, rounded
constexpr double kHalfBall = 126.0 * 0.75 / 2.0;

const std::string kMark = "\xEF\xBB\xBF";

const std::vector<std::string> kColumns = {
    "Zeit (s)",       "Kugel A x (px)", "Kugel A y (px)",    "Kugel A vx (px/s)", "Kugel A vy (px/s)",
    "Kugel B x (px)", "Kugel B y (px)", "Kugel B vx (px/s)", "Kugel B vy (px/s)",
};

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// One run's table: its set-up block as name and value, the column names and
// the rows as numbers.
struct RunTable {
    std::vector<std::vector<std::string>> setUp;
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;
};

// The runs of a record file, set off from each other by an empty line.
std::vector<RunTable> ReadRuns(std::string text) {
    std::vector<RunTable> runs;
    EXPECT_EQ(text.substr(0, kMark.size()), kMark);
    text.erase(0, kMark.size());
    RunTable run;
    bool inRows = false;
    for (const std::string& line : LogLines(text)) {
        if (line.empty()) {
            runs.push_back(run);
            run = RunTable{};
            inRows = false;
            continue;
        }
        const std::vector<std::string> fields = Fields(line);
        if (!inRows && fields.size() == 2) {
            run.setUp.push_back(fields);
            continue;
        }
        if (!inRows) {
            run.columns = fields;
            inRows = true;
            continue;
        }
        std::vector<double> row;
        for (const std::string& field : fields) {
            row.push_back(std::strtod(field.c_str(), nullptr));
        }
        run.rows.push_back(row);
    }
    runs.push_back(run);
    return runs;
}

enum Column {
    kTime,
    kAX,
    kAY,
    kAVX,
    kAVY,
    kBX,
    kBY,
    kBVX,
    kBVY
};

// Start in spring mode with the spring pulled down to the slider's bottom
// (10) and the launcher straight up, as the program starts.
std::string SpringRunAtFullTension() {
    return "rate 10\nwait 2\n" + TensionSpringFully() + "wait 1\n" + Click(kStart) + "wait 100\n";
}

TEST(Record, SpringRunAtFullTensionGivesItsSetUpAndARowPerPass) {
    ProgramRunner program;
    const ProgramRun run = program.Run(SpringRunAtFullTension() + "quit\n", {"--record", "runs.csv"});
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");

    const std::vector<RunTable> runs = ReadRuns(ReadWholeFile(program.File("runs.csv")));
    ASSERT_EQ(runs.size(), 1u);
    const RunTable& table = runs[0];
    const std::vector<std::vector<std::string>> setUp = {
        {"Modus", "Feder"},
        {"Masse", "2.50"},
        {"Startgeschwindigkeit (px/s)", "130.00"},
        {"Federspannung (px)", "90.00"},
        {"Abschusswinkel (rad)", "0.0000"},
        {"Abschusswinkel (°)", "0.00"},
    };
    EXPECT_EQ(table.setUp, setUp);
    EXPECT_EQ(table.columns, kColumns);
    ASSERT_GT(table.rows.size(), 20u);

    bool launched = false;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const std::vector<double>& row = table.rows[i];
        ASSERT_EQ(row.size(), kColumns.size()) << "row " << i;
        // One pass of 0.1 s each, counted from Start.
        EXPECT_NEAR(row[kTime], kStep * static_cast<double>(i + 1), 1e-9) << "row " << i;
        // Ball A travels along the top at the start speed.
        EXPECT_NEAR(row[kAX] - table.rows[0][kAX], kStartSpeed * (row[kTime] - table.rows[0][kTime]), kPrinted);
        EXPECT_EQ(row[kAY], table.rows[0][kAY]);
        EXPECT_EQ(row[kAVX], kStartSpeed);
        EXPECT_EQ(row[kAVY], 0.0);
        // Ball B keeps its horizontal speed and, once launched, rises at the
        // launch speed (y grows upwards).
        EXPECT_EQ(row[kBVX], kStartSpeed);
        if (row[kBVY] != 0.0) {
            launched = true;
        }
        EXPECT_EQ(row[kBVY], launched ? kLaunchSpeed : 0.0) << "row " << i;
        if (i > 0 && launched) {
            EXPECT_NEAR(row[kBY] - table.rows[i - 1][kBY], kLaunchSpeed * kStep, kPrinted) << "row " << i;
        }
    }
    EXPECT_TRUE(launched);
    // The grid's origin is where its axes meet, at x 20 and y 480 of the
    // picture: ball A (its picture scaled to 94.5 pixels at the mass 2.5)
    // starts at (20, 70), its centre is one pass of travel further.
    EXPECT_NEAR(table.rows[0][kAX], kHalfBall + kStartSpeed * kStep, kPrinted);
    EXPECT_NEAR(table.rows[0][kAY], 480.0 - (70.0 + kHalfBall), kPrinted);
}

// The same script with the recording off and on: every picture and the log
// are the same. The recorded file holds both runs, one after the other.
TEST(Record, RecordingChangesNeitherPicturesNorLogAndKeepsEveryRun) {
    const std::string script =
        "rate 10\nwait 2\n" + Click(kArrowsCheck) + TensionSpringFully() + "wait 1\nscreenshot setup.png\n" +
        Click(kStart) + "wait 40\nscreenshot flight.png\nwait 110\nscreenshot end.png\n" + Click(kRestModeRadio) +
        "wait 2\n" + Click(kStart) + "wait 20\nscreenshot rest.png\nquit\n";
    ProgramRunner off;
    ProgramRunner on;
    const ProgramRun runOff = off.Run(script);
    const ProgramRun runOn = on.Run(script, {"--record", on.File("runs.csv")});
    ASSERT_TRUE(runOff.finished) << runOff.output;
    ASSERT_TRUE(runOn.finished) << runOn.output;
    EXPECT_EQ(runOn.exitCode, runOff.exitCode);
    EXPECT_EQ(runOn.log, runOff.log);
    for (const char* shot : {"setup.png", "flight.png", "end.png", "rest.png"}) {
        EXPECT_EQ(on.Screenshot(shot).pixels, off.Screenshot(shot).pixels) << shot;
    }

    const std::vector<RunTable> runs = ReadRuns(ReadWholeFile(on.File("runs.csv")));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].setUp[0], (std::vector<std::string>{"Modus", "Feder"}));
    EXPECT_EQ(runs[1].setUp[0], (std::vector<std::string>{"Modus", "Zielschuss aus der Ruhe"}));
    EXPECT_EQ(runs[1].columns, kColumns);
    // The second run is counted from its own Start.
    ASSERT_FALSE(runs[1].rows.empty());
    EXPECT_NEAR(runs[1].rows[0][kTime], kStep, 1e-9);
}

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string line;  // on standard error
};

class BadArguments : public ::testing::TestWithParam<ArgumentCase> {};

// A record file that cannot be opened, or arguments the program does not
// know: one line on standard error, and the program runs as without them.
TEST_P(BadArguments, OneLineOnStandardErrorAndTheProgramRunsOn) {
    const ArgumentCase& bad = GetParam();
    ProgramRunner plain;
    ProgramRunner program;
    const std::string script = SpringRunAtFullTension() + "screenshot flight.png\nquit\n";
    const ProgramRun expected = plain.Run(script);
    const ProgramRun run = program.Run(script, bad.arguments);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, bad.line + "\n");
    EXPECT_EQ(run.log, expected.log);
    EXPECT_EQ(program.Screenshot("flight.png").pixels, plain.Screenshot("flight.png").pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArguments,
    ::testing::Values(
        ArgumentCase{"MissingFolder",
                     {"--record", "no-such-folder/runs.csv"},
                     "Brelk: the runs cannot be recorded to \"no-such-folder/runs.csv\": No such file or directory"},
        ArgumentCase{"Folder", {"--record", "."}, "Brelk: the runs cannot be recorded to \".\": Is a directory"},
        ArgumentCase{"NoFileName", {"--record"}, "Brelk: --record needs a file name; the runs are not recorded"},
        ArgumentCase{"Unknown", {"--fast"}, "Brelk: unknown argument \"--fast\" ignored"}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

}  // namespace
