// The runs' tables the program writes with --record FILE: a whole spring run
// at the launcher's full tension, the same runs at 60, 600 and 20,000 passes
// per second, the program's pictures and log unchanged by the recording,
// files that cannot be written or must not be (the log), a kill in mid-run
// and SIGTERM and SIGINT, which end the program as its close box does.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/reference_frames.h"

namespace {

constexpr Point kArrowsCheck = {724, 744};
constexpr Point kRestModeRadio = {332, 698};
constexpr Point kStop = {915, 618};
// The slider's start speed, and the upward speed the launcher's full tension
// (impulse 180) gives a ball of the start mass 2.5.
constexpr double kStartSpeed = 130.0;
constexpr double kLaunchSpeed = 72.0;
constexpr double kInterval = 0.05;
constexpr double kSpeedTolerance = 0.01;  // relative, from neighbouring rows
constexpr size_t kColumnCount = 9;

const std::string kMark = "\xEF\xBB\xBF";

const std::vector<std::string> kColumns = {
    "Zeit (s)",       "Kugel A x (px)", "Kugel A y (px)",    "Kugel A vx (px/s)", "Kugel A vy (px/s)",
    "Kugel B x (px)", "Kugel B y (px)", "Kugel B vx (px/s)", "Kugel B vy (px/s)",
};

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t separator = line.find(';', start);
        fields.push_back(line.substr(start, separator - start));
        if (separator == std::string::npos) {
            return fields;
        }
        start = separator + 1;
    }
}

double Number(std::string field) {
    for (char& c : field) {
        if (c == ',') {
            c = '.';
        }
    }
    return std::strtod(field.c_str(), nullptr);
}

// One run's table: its set-up block as name and value, the column names, the
// rows as numbers and its last line.
struct RunTable {
    std::vector<std::vector<std::string>> setUp;
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;
    std::vector<std::string> end;
};

// The runs of a German record file, set off from each other by an empty line.
std::vector<RunTable> ReadRuns(std::string text) {
    std::vector<RunTable> runs;
    EXPECT_EQ(text.substr(0, kMark.size()), kMark);
    text.erase(0, kMark.size());
    RunTable run;
    for (const std::string& line : LogLines(text)) {
        if (line.empty()) {
            runs.push_back(run);
            run = RunTable{};
            continue;
        }
        const std::vector<std::string> fields = Fields(line);
        if (fields[0] == "Ende") {
            run.end = fields;
        } else if (run.columns.empty() && fields.size() == 2) {
            run.setUp.push_back(fields);
        } else if (run.columns.empty()) {
            run.columns = fields;
        } else {
            std::vector<double> row;
            for (const std::string& field : fields) {
                row.push_back(Number(field));
            }
            EXPECT_EQ(row.size(), kColumnCount) << line;
            run.rows.push_back(row);
        }
    }
    if (!run.columns.empty()) {
        runs.push_back(run);
    }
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

std::string Rate(int rate) {
    return "rate " + std::to_string(rate) + "\nwait 2\n";
}

// Passes of the given seconds of simulated time.
std::string WaitSeconds(int rate, double seconds) {
    return "wait " + std::to_string(static_cast<long>(std::lround(rate * seconds))) + "\n";
}

// Start in spring mode with the spring pulled down to the slider's bottom
// (10) and the launcher straight up, as the program starts.
std::string SpringRunAtFullTension(int rate, double seconds) {
    return Rate(rate) + TensionSpringFully() + "wait 1\n" + Click(kStart) + WaitSeconds(rate, seconds);
}

// Neighbouring rows at least half an interval apart give these speeds; the
// rows at the launch and at the last pass may lie closer to the one before.
void ExpectSpeeds(const RunTable& table, bool ballAMoves) {
    for (size_t i = 1; i < table.rows.size(); ++i) {
        const std::vector<double>& a = table.rows[i - 1];
        const std::vector<double>& b = table.rows[i];
        const double dt = b[kTime] - a[kTime];
        ASSERT_GT(dt, 0.0) << "row " << i;
        if (dt < kInterval / 2.0) {
            continue;
        }
        if (ballAMoves) {
            EXPECT_NEAR((b[kAX] - a[kAX]) / dt, kStartSpeed, kStartSpeed * kSpeedTolerance) << "row " << i;
        }
        if (a[kBVY] == kLaunchSpeed) {
            EXPECT_NEAR((b[kBY] - a[kBY]) / dt, kLaunchSpeed, kLaunchSpeed * kSpeedTolerance) << "row " << i;
        }
    }
}

TEST(Record, ASpringRunGivesItsSetUpRowsAtTheIntervalAndItsHit) {
    ProgramRunner program;
    const ProgramRun run = program.Run(SpringRunAtFullTension(60, 8.0) + "quit\n", {"--record", "runs.csv"});
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");

    const std::vector<RunTable> runs = ReadRuns(ReadWholeFile(program.File("runs.csv")));
    ASSERT_EQ(runs.size(), 1u);
    const RunTable& table = runs[0];
    const std::vector<std::vector<std::string>> setUp = {
        {"Modus", "Modus Feder"},
        {"Masse", "2,50"},
        {"Startgeschwindigkeit (px/s)", "130,00"},
        {"Federspannung (px)", "90,00"},
        {"Abschusswinkel (rad)", "0,0000"},
        {"Abschusswinkel (°)", "0,00"},
    };
    EXPECT_EQ(table.setUp, setUp);
    EXPECT_EQ(table.columns, kColumns);
    // The balls touch after about 5.8 s: a row every 0.05 s from 0 on, the
    // launch and the last pass.
    ASSERT_GT(table.rows.size(), 110u);
    ASSERT_LT(table.rows.size(), 125u);
    size_t offInterval = 0;
    for (const std::vector<double>& row : table.rows) {
        const double multiples = row[kTime] / kInterval;
        offInterval += std::fabs(multiples - std::round(multiples)) > 1e-3 ? 1 : 0;
    }
    EXPECT_LE(offInterval, 2u);
    EXPECT_EQ(table.rows[0][kTime], 0.0);
    EXPECT_EQ(table.rows[0][kBVY], 0.0);
    EXPECT_EQ(table.rows.back()[kBVY], kLaunchSpeed);
    ExpectSpeeds(table, true);
    ASSERT_EQ(table.end.size(), 3u);
    EXPECT_EQ(table.end[1], "Treffer: die Kugeln haben sich berührt");
    EXPECT_EQ(Number(table.end[2]), table.rows.back()[kTime]);
}

// The pass rate changes during the run (20, then 5 passes a second): the
// run's time goes on by the step the physics took in each pass, the pass in
// which the new rate is first measured included, so ball A's speed from
// neighbouring rows stays its own.
TEST(Record, ARowsTimeIsTheStepsThePhysicsTookWhenTheRateChangesMidRun) {
    ProgramRunner program;
    const ProgramRun run =
        program.Run(Rate(10) + Click(kStart) + WaitSeconds(10, 0.4) + "rate 20\n" + WaitSeconds(20, 0.5) + "rate 5\n" +
                        WaitSeconds(5, 0.6) + Click(kStop) + "wait 1\nquit\n",
                    {"--record", "runs.csv"});
    ASSERT_TRUE(run.finished) << run.output;
    const std::vector<RunTable> runs = ReadRuns(ReadWholeFile(program.File("runs.csv")));
    ASSERT_EQ(runs.size(), 1u);
    const RunTable& table = runs[0];
    ASSERT_GE(table.rows.size(), 10u);
    ExpectSpeeds(table, true);
    // All three rates were run at: rows 0.1, 0.05 and 0.2 s apart.
    std::vector<double> steps;
    for (size_t i = 1; i < table.rows.size(); ++i) {
        steps.push_back(std::round((table.rows[i][kTime] - table.rows[i - 1][kTime]) * 1000.0) / 1000.0);
    }
    for (const double step : {0.1, 0.05, 0.2}) {
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    }
}

// A spring run and a goal-from-rest run, 0.3 s each, halted with Stop.
std::string TwoShortRuns(int rate) {
    return SpringRunAtFullTension(rate, 0.3) + Click(kStop) + "wait 1\n" + Click(kRestModeRadio) + "wait 2\n" +
           TensionSpringFully() + "wait 1\n" + Click(kStart) + WaitSeconds(rate, 0.3) + Click(kStop) + "wait 1\nquit\n";
}

std::vector<RunTable> RecordedAt(int rate) {
    ProgramRunner program;
    const ProgramRun run = program.Run(TwoShortRuns(rate), {"--record", "runs.csv"});
    EXPECT_TRUE(run.finished) << run.output;
    return ReadRuns(ReadWholeFile(program.File("runs.csv")));
}

class RecordAtRate : public ::testing::TestWithParam<int> {};

// The same runs give the same rows at every pass rate, up to a pass's motion
// and the launch row; their speeds from neighbouring rows are the balls'.
TEST_P(RecordAtRate, GivesTheRowsOfSixtyPassesASecond) {
    static const std::vector<RunTable> reference = RecordedAt(60);
    const int rate = GetParam();
    const std::vector<RunTable> runs = rate == 60 ? reference : RecordedAt(rate);
    ASSERT_EQ(reference.size(), 2u);
    ASSERT_EQ(runs.size(), 2u);
    const RunTable& spring = runs[0];
    ASSERT_EQ(spring.rows.size(), reference[0].rows.size());
    const double passMotion = kStartSpeed / 60.0;
    for (size_t i = 0; i < spring.rows.size(); ++i) {
        EXPECT_NEAR(spring.rows[i][kTime], reference[0].rows[i][kTime], 1.0 / 60.0) << "row " << i;
        EXPECT_NEAR(spring.rows[i][kAX], reference[0].rows[i][kAX], passMotion) << "row " << i;
    }
    ExpectSpeeds(spring, true);
    EXPECT_EQ(spring.end[1], "Mit Stop angehalten");

    const RunTable& rest = runs[1];
    EXPECT_EQ(rest.setUp[0], (std::vector<std::string>{"Modus", "Modus Zielbrelk aus Ruhe"}));
    EXPECT_EQ(rest.setUp[1][0], "Masse");
    EXPECT_EQ(rest.setUp[2][0], "Federspannung (px)") << "no start speed when both balls rest";
    const long difference = static_cast<long>(rest.rows.size()) - static_cast<long>(reference[1].rows.size());
    EXPECT_LE(std::labs(difference), 1) << "the launch row";
    ASSERT_GT(rest.rows.size(), 5u);
    EXPECT_EQ(rest.rows.back()[kBVY], kLaunchSpeed);
    ExpectSpeeds(rest, false);
}

INSTANTIATE_TEST_SUITE_P(PassRates, RecordAtRate, ::testing::Values(60, 600, 20000));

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
    EXPECT_EQ(runs[0].setUp[0], (std::vector<std::string>{"Modus", "Modus Feder"}));
    EXPECT_EQ(runs[1].setUp[0], (std::vector<std::string>{"Modus", "Modus Zielbrelk aus Ruhe"}));
    EXPECT_EQ(runs[1].columns, kColumns);
    EXPECT_EQ(runs[1].end[1], "Programm beendet");
    // The second run is counted from its own Start.
    ASSERT_FALSE(runs[1].rows.empty());
    EXPECT_EQ(runs[1].rows[0][kTime], 0.0);
}

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string line;  // on standard error
};

class BadArguments : public ::testing::TestWithParam<ArgumentCase> {};

// A record file that cannot be opened or written, the log named as the
// record file, or arguments the program does not know: one line on standard
// error, and the program runs as without them.
TEST_P(BadArguments, OneLineOnStandardErrorAndTheProgramRunsOn) {
    const ArgumentCase& bad = GetParam();
    ProgramRunner plain;
    ProgramRunner program;
    const std::string script = SpringRunAtFullTension(10, 10.0) + "screenshot flight.png\nquit\n";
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
        ArgumentCase{"DiskFull",
                     {"--record", "/dev/full"},
                     "Brelk: the runs cannot be recorded to \"/dev/full\": No space left on device"},
        ArgumentCase{"TheLog",
                     {"--record", "Log.txt"},
                     "Brelk: the runs cannot be recorded to \"Log.txt\": it is the program's log file"},
        ArgumentCase{"TheLogOtherwiseNamed",
                     {"--record", "./Log.txt"},
                     "Brelk: the runs cannot be recorded to \"./Log.txt\": it is the program's log file"},
        ArgumentCase{"NoFileName", {"--record"}, "Brelk: --record needs a file name; the runs are not recorded"},
        ArgumentCase{"BadInterval",
                     {"--record-interval", "-1"},
                     "Brelk: --record-interval needs a number of seconds from 0 to 60; the rows are 0.05 s apart"},
        ArgumentCase{"Unknown", {"--fast"}, "Brelk: unknown argument \"--fast\" ignored"}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

// Goal-from-rest with the spring untouched: ball B is launched with speed 0
// and the run never ends.
std::string EndlessRun(int rate) {
    return "rate " + std::to_string(rate) + "\nwait 2\n" + Click(kRestModeRadio) + "wait 2\n" + Click(kStart) +
           "wait 100000000\n";
}

size_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<size_t>(size);
}

// Waits until the file has grown the given number of times, each time on
// its own (the recorder writing as the run goes); false after the limit.
bool GrowsTimes(const std::string& path, int times) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    size_t size = FileSize(path);
    int grown = 0;
    while (grown < times && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const size_t now = FileSize(path);
        grown += now > size ? 1 : 0;
        size = now;
    }
    return grown >= times;
}

class EndSignals : public ::testing::TestWithParam<int> {};

// The log gets its shutdown lines as after the close box, the run its last
// rows and the line of the program's end.
TEST_P(EndSignals, EndTheProgramAsItsCloseBoxDoes) {
    ProgramRunner closed;
    const ProgramRun byCloseBox = closed.Run(EndlessRun(60).substr(0, EndlessRun(60).rfind("wait")) + "wait 5\n");
    ProgramRunner program;
    bool grew = false;
    const ProgramRun run = program.RunWatched(EndlessRun(60), {"--record", "runs.csv"}, [&](int pid) {
        grew = GrowsTimes(program.File("runs.csv"), 2);
        kill(pid, GetParam());
    });
    EXPECT_TRUE(grew);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    const std::vector<std::string> lines = LogLines(run.log);
    const std::vector<std::string> expected = LogLines(byCloseBox.log);
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
              std::vector<std::string>(expected.end() - 6, expected.end()));

    const std::vector<RunTable> runs = ReadRuns(ReadWholeFile(program.File("runs.csv")));
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].end.size(), 3u);
    EXPECT_EQ(runs[0].end[1], "Programm beendet");
    EXPECT_EQ(Number(runs[0].end[2]), runs[0].rows.back()[kTime]);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignals, ::testing::Values(SIGTERM, SIGINT));

// Killed in mid-run: the file holds whole rows up to its last write, one
// every interval after the set-up's and the launch's.
TEST(Record, AKillInMidRunKeepsTheRowsWrittenUpToThen) {
    ProgramRunner program;
    size_t sizeAtKill = 0;
    const ProgramRun run = program.RunWatched(EndlessRun(60), {"--record", "runs.csv"}, [&](int pid) {
        EXPECT_TRUE(GrowsTimes(program.File("runs.csv"), 2));
        sizeAtKill = FileSize(program.File("runs.csv"));
        kill(pid, SIGKILL);
    });
    EXPECT_FALSE(run.finished);
    const std::string text = ReadWholeFile(program.File("runs.csv"));
    ASSERT_GE(text.size(), sizeAtKill);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<RunTable> runs = ReadRuns(text);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].end.empty());
    ASSERT_GT(runs[0].rows.size(), 3u);
    EXPECT_NEAR(runs[0].rows[1][kTime], 1.0 / 60.0, 1e-4) << "the launch, at the first pass";
    for (size_t i = 2; i < runs[0].rows.size(); ++i) {
        EXPECT_NEAR(runs[0].rows[i][kTime], kInterval * static_cast<double>(i - 1), 1e-9) << "row " << i;
    }
}

}  // namespace
