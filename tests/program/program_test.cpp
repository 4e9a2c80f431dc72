// The program end to end: the brelk executable on the scripted headless
// window layer with the committed picture set, driven through the real
// widgets at their screen positions.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "tests/support/program_run.h"
#include "tests/support/reference_frames.h"

namespace {

// Client positions of the widgets the runs use: the middle of each picture.
constexpr Point kEnd = {1000, 746};
constexpr Point kInfo = {978, 32};
constexpr Point kArrowsCheck = {724, 744};
// The language test clicks the two labels, which lie beside their radio buttons. It never clicks
// the English button itself at (712, 45) but only reads a pixel there.
constexpr Point kEnglishLabel = {757, 45};
constexpr Point kTurkishLabel = {875, 13};
constexpr Point kEnglishRadio = {712, 45};

// Ball A's start, its rows while it travels, and the passes of one second at
// the rate the runs use.
constexpr int kBallAStartLeft = 20;
// With the left edge and the size, this gives ball A's start square as [20, 110) x [70, 160). The
// rows 70 to 159 serve again to look for the ball in flight.
constexpr int kBallATop = 70;
constexpr int kBallSize = 90;
constexpr int kRate = 10;

// The name comes without folder or extension, so "info_screen" stands for info_screen.png in the
// folder that the build passes in as a macro.
std::string Reference(const std::string& name) {
    return std::string(BRELK_PROGRAM_REFERENCE_DIR) + "/" + name + ".png";
}

// The order counts, since the start-up test compares these with the first lines of the log one by
// one. \xFC is the single byte for u umlaut in the Windows ANSI code page, not UTF-8; the escape
// ends before the h, which is no hex digit.
const std::vector<std::string> kStartUpLines = {
    "...und los gehts...",
    "* RegisterClass erfolgreich ausgef\xFChrt",
    "* CreateWindow erfolgreich ausgef\xFChrt",
    "InitDX::Anzahl Adapter: 1",
    "D3D_Init Adapter Driver = Brelk software rasteriser",
    "InitDX::DisplayMode: W=1024  H=768",
    "InitDX::CheckDeviceType() D3DDEVICE_HAL",
    "InitDX::GetDeviceCaps() OK",
    "D3DDEVTYPE_HAL",
    "InitStates fertig!",
};

// In each ending below these lines come directly before kShutdownLines. What differs is where the
// lines about focus and window stand around the two blocks.
const std::vector<std::string> kWorldTeardownLines = {
    "VS1 freigegeben...", "Vec1 freigegeben...", "LM freigegeben...", "GUI freigegeben...", "mainVP...",
};

const std::vector<std::string> kShutdownLines = {
    "Undulation beendet...",
    "Restlichen Speicher freigegeben...",
    "DirectX beendet...FERTIG!",
};

// Puts the blocks one after the other in the order given, so that an expected log reads in the
// order in which the program writes it.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The lines after "BYTES GESAMT: ": everything the running program and its
// shutdown wrote.
std::vector<std::string> LinesAfterLoading(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        // rfind with position 0 can match at index 0 only, which makes this a test for the start
        // of the line. The number after the colon is left out here because only the start-up test
        // checks it.
        if (lines[i].rfind("BYTES GESAMT: ", 0) == 0) {
            return std::vector<std::string>(lines.begin() + static_cast<long>(i) + 1, lines.end());
        }
    }
    // A log without the total gives an empty list, so a program that ended while loading fails the
    // comparison with the expected lines.
    return {};
}

TEST(Program, StartUpLogsEveryStageThenThePicturesAndTheByteTotal) {
    ProgramRunner program;
    const ProgramRun run = program.Run("rate 10\nwait 2\nquit\n");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;

    const std::vector<std::string> lines = LogLines(run.log);
    // The log must be longer than the fixed block before the next line builds a range of that
    // length from it; the ASSERT leaves the test if it is not.
    ASSERT_GT(lines.size(), kStartUpLines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + kStartUpLines.size()), kStartUpLines);
    size_t i = kStartUpLines.size();
    int pictures = 0;
    // Stops at the first line that does not report a picture. That line has to be the byte total,
    // so a foreign line among the pictures fails the check of lines[i] below.
    while (i < lines.size() && lines[i].rfind("*Frame geladen: Datei .\\Graphics\\", 0) == 0) {
        ++pictures;
        ++i;
    }
    EXPECT_GT(pictures, 30);
    ASSERT_LT(i, lines.size());
    EXPECT_EQ(lines[i], "BYTES GESAMT: " + std::to_string(g_bytesExpected));
    // LogLines splits at CR LF, so the list of lines alone would not show whether the last one was
    // finished. The raw text is checked for that.
    EXPECT_EQ(run.log.substr(run.log.size() - 2), "\r\n");
}

// The endings, line for line. The window is active at its end unless the
// script took the focus away: DestroyWindow then first deactivates it, so
// the lost focus is logged after the device is gone (End, the quit message)
// or before the shutdown (the close box, whose window is destroyed before
// the loop ends).
struct EndingCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // characters GoogleTest accepts there.
    const char* name;
    std::string script;
    std::vector<std::string> linesAfterLoading;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndingCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const EndingCase& ending, std::ostream* out) {
    *out << ending.name;
}

class Ending : public ::testing::TestWithParam<EndingCase> {};

// The comparison takes in everything after loading, so an additional, missing or displaced line
// fails it, not just a wrong text.
TEST_P(Ending, ExitsWithCodeZeroAndLogsTheShutdownLineForLine) {
    ProgramRunner program;
    const ProgramRun run = program.Run(GetParam().script);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(LinesAfterLoading(LogLines(run.log)), GetParam().linesAfterLoading);
}

// After the close box the window is already gone when the shutdown calls DestroyWindow, so the
// call fails with this error, 1400, and the log carries the number.
const std::string kDestroyFailed = "Fehler bei DestroyWindows " + std::to_string(ERROR_INVALID_WINDOW_HANDLE);

// Both close box cases expect the same lines for different reasons: in CloseBox destroying the
// active window takes the focus away, in CloseBoxWhileInactive the script did so earlier. An
// inactive window has no focus left to lose, so "Focus verloren" appears once in each case.
INSTANTIATE_TEST_SUITE_P(
    Program, Ending,
    ::testing::Values(EndingCase{"EndButton", "rate 10\nwait 2\n" + Click(kEnd) + "wait 5\nscreenshot never.png\n",
                                 Joined({kWorldTeardownLines,
                                         kShutdownLines,
                                         {"Focus verloren", "+ Window Destroyed", "+ Unregistered Class"}})},
                      EndingCase{"CloseBox", "rate 10\nwait 2\nclose\n",
                                 Joined({{"Focus verloren"},
                                         kWorldTeardownLines,
                                         kShutdownLines,
                                         {kDestroyFailed, "+ Unregistered Class"}})},
                      EndingCase{"QuitWhileInactive", "rate 10\nwait 2\ndeactivate\nwait 2\nquit\n",
                                 Joined({{"Focus verloren"},
                                         kWorldTeardownLines,
                                         kShutdownLines,
                                         {"+ Window Destroyed", "+ Unregistered Class"}})},
                      EndingCase{"CloseBoxWhileInactive", "rate 10\nwait 2\ndeactivate\nwait 2\nclose\n",
                                 Joined({{"Focus verloren"},
                                         kWorldTeardownLines,
                                         kShutdownLines,
                                         {kDestroyFailed, "+ Unregistered Class"}})}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

TEST(Program, SpringRunClickedThroughTheWidgetsMovesTheBallsUntilItEnds) {
    ProgramRunner program;
    // At rate 10, ten passes make a second: flight.png is taken 4 s after Start and end.png 10 s
    // after it. The click on the arrows box makes the flight picture differ from that of the
    // "spring" mode run, hence its own reference.
    const ProgramRun run = program.Run("rate 10\nwait 2\n" + TensionSpring() + Click(kArrowsCheck) +
                                       "wait 1\nscreenshot setup.png\n" + Click(kStart) +
                                       "wait 40\nscreenshot flight.png\n"
                                       "wait 60\nscreenshot end.png\nwait 5\nscreenshot end_later.png\nquit\n");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0);

    const Picture setup = program.Screenshot("setup.png");
    const Picture flight = program.Screenshot("flight.png");
    const Picture end = program.Screenshot("end.png");
    // 90 x 90 = 8100 pixels. The start square must hold more than 4050 ball pixels before Start
    // and fewer than 405 in flight.
    const int ballArea = kBallSize * kBallSize;
    // Before Start ball A stands at its start; four seconds later it has
    // travelled along the top to the right.
    EXPECT_GT(BallPixels(setup, kBallAStartLeft, kBallATop, kBallAStartLeft + kBallSize, kBallATop + kBallSize),
              ballArea / 2);
    EXPECT_LT(BallPixels(flight, kBallAStartLeft, kBallATop, kBallAStartLeft + kBallSize, kBallATop + kBallSize),
              ballArea / 20);
    // At the start speed of 130 pixels per second that record_test.cpp expects, 4 s carry the ball
    // about 520 pixels, from a centre near 65 to one near 585. BallCentreX gives -1 when the rows
    // hold no ball pixels, so a vanished ball fails here too.
    EXPECT_GT(BallCentreX(flight, kBallATop, kBallATop + kBallSize), 400.0);
    ExpectMatchesReference(flight, Reference("spring_flight_arrows"));
    // The run has ended (contact, or ball B out of the field): the picture
    // stands still.
    EXPECT_EQ(end.pixels, program.Screenshot("end_later.png").pixels);
    // Without this, a picture that froze before flight.png would pass the standstill check above.
    EXPECT_NE(end.pixels, flight.pixels);
}

struct ModeCase {
    // Serves as the test's name and as the start of its references' names: "rest" needs
    // rest_setup.png and rest_flight.png. Renaming a case means renaming its pictures.
    const char* name;
    Point radio;
};

class ModeRun : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeRun, RunsFromStartToItsEnd) {
    const ModeCase& mode = GetParam();
    ProgramRunner program;
    // The spring is pulled in every mode. In the "rest" mode an untouched spring would launch ball
    // B with speed 0, and the run would never end. The pictures are taken 3 s and 18 s after
    // Start.
    const ProgramRun run = program.Run("rate 10\nwait 2\n" + Click(mode.radio) + "wait 2\n" + TensionSpring() +
                                       "wait 1\nscreenshot setup.png\n" + Click(kStart) +
                                       "wait 30\nscreenshot flight.png\n"
                                       "wait 150\nscreenshot end.png\nwait 5\nscreenshot end_later.png\nquit\n");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0);
    const Picture setup = program.Screenshot("setup.png");
    const Picture flight = program.Screenshot("flight.png");
    const Picture end = program.Screenshot("end.png");
    // Shows that Start set something moving; the standstill check at the end would also hold for a
    // run that never began.
    EXPECT_NE(setup.pixels, flight.pixels);
    ExpectMatchesReference(setup, Reference(std::string(mode.name) + "_setup"));
    ExpectMatchesReference(flight, Reference(std::string(mode.name) + "_flight"));
    EXPECT_EQ(end.pixels, program.Screenshot("end_later.png").pixels);
}

// The four radio buttons stand in one column at x = 332, 27 pixels apart.
INSTANTIATE_TEST_SUITE_P(Modes, ModeRun,
                         ::testing::Values(ModeCase{"spring", {332, 671}}, ModeCase{"rest", {332, 698}},
                                           ModeCase{"movement", {332, 725}}, ModeCase{"ventilator", {332, 752}}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST(Program, LanguageSwitchesByClickingTheRadioLabels) {
    ProgramRunner program;
    // The first picture is taken before any click, so it shows the language the program starts in.
    const ProgramRun run = program.Run("rate 10\nwait 2\nscreenshot german.png\n" + Click(kEnglishLabel) +
                                       "wait 2\nscreenshot english.png\n" + Click(kTurkishLabel) +
                                       "wait 2\nscreenshot turkish.png\nquit\n");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0);
    const Picture german = program.Screenshot("german.png");
    const Picture english = program.Screenshot("english.png");
    const Picture turkish = program.Screenshot("turkish.png");
    // The English radio button shows its checked frame only in English.
    EXPECT_NE(german.At(kEnglishRadio.x, kEnglishRadio.y), english.At(kEnglishRadio.x, kEnglishRadio.y));
    // Equal pixels show that choosing Turkish clears the English button again, rather than leaving
    // both checked.
    EXPECT_EQ(german.At(kEnglishRadio.x, kEnglishRadio.y), turkish.At(kEnglishRadio.x, kEnglishRadio.y));
    ExpectMatchesReference(english, Reference("language_english"));
    ExpectMatchesReference(turkish, Reference("language_turkish"));
}

TEST(Program, InfoScreenThenEndTwice) {
    ProgramRunner program;
    // The same position is clicked twice with different effects, so the wait between the clicks
    // has to let the program leave the info screen first.
    const ProgramRun run =
        program.Run("rate 10\nwait 2\nscreenshot start.png\n" + Click(kInfo) + "wait 2\nscreenshot info.png\n" +
                    Click(kEnd) + "wait 2\nscreenshot back.png\n" + Click(kEnd) + "wait 5\nscreenshot never.png\n");
    ASSERT_TRUE(run.finished) << run.output;
    // The first End leaves the info screen, the second ends the program.
    EXPECT_EQ(run.exitCode, 0);
    ExpectMatchesReference(program.Screenshot("info.png"), Reference("info_screen"));
    EXPECT_EQ(program.Screenshot("back.png").pixels, program.Screenshot("start.png").pixels);
    const std::vector<std::string> lines = LogLines(run.log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "+ Unregistered Class");
    // This line also tells how the program ended: after the close box the failed DestroyWindow
    // would be logged in this place.
    EXPECT_EQ(lines[lines.size() - 2], "+ Window Destroyed");
}

TEST(Program, KeysAndAltReturnChangeNothing) {
    ProgramRunner program;
    // ALT is held down around the first RETURN, which makes it Alt+Return; the second RETURN comes
    // after ALT is released and counts as a plain key.
    const ProgramRun run = program.Run(
        "rate 10\nwait 2\nscreenshot before.png\n"
        "key LEFT\nkey RIGHT\nkey A\nkey SPACE\nkey ESC\nkeydown ALT\nkey RETURN\nkeyup ALT\nkey RETURN\n"
        "wait 3\nscreenshot after.png\nquit 7\n");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 7);  // still running: it ends only by the quit message
    EXPECT_EQ(program.Screenshot("before.png").pixels, program.Screenshot("after.png").pixels);
    // These are the lines of an active window ended by the quit message. A device reset on
    // Alt+Return would add the lines that the minimise test expects.
    EXPECT_EQ(
        LinesAfterLoading(LogLines(run.log)),
        Joined(
            {kWorldTeardownLines, kShutdownLines, {"Focus verloren", "+ Window Destroyed", "+ Unregistered Class"}}));
}

TEST(Program, MinimiseAndRestoreLoseAndResetTheDeviceAndThePictureComesBack) {
    ProgramRunner program;
    const ProgramRun run = program.Run(
        "rate 10\nwait 2\nscreenshot before.png\nminimise\nwait 3\n"
        "restore\nwait 2\nscreenshot after.png\nquit\n");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0);
    // The labels are drawn with the reloaded fonts exactly where they were.
    EXPECT_EQ(program.Screenshot("before.png").pixels, program.Screenshot("after.png").pixels);
    // The state set-up runs again after the reset, so its line from start-up returns. Minimising
    // logs no lost focus here; the one "Focus verloren" comes from the window's end.
    EXPECT_EQ(LinesAfterLoading(LogLines(run.log)),
              Joined({{"* Device ready to reset", "* Device reseted", "InitStates fertig!"},
                      kWorldTeardownLines,
                      kShutdownLines,
                      {"Focus verloren", "+ Window Destroyed", "+ Unregistered Class"}}));
}

TEST(Program, InactiveWindowRendersNothingUntilActivatedAgain) {
    ProgramRunner program;
    const ProgramRun run = program.Run(
        "rate 10\nwait 2\nscreenshot before.png\ndeactivate\nwait 50\n"
        "activate\nwait 2\nscreenshot after.png\nquit\n");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(program.Screenshot("before.png").pixels, program.Screenshot("after.png").pixels);
    // The focus is lost twice: first through the script's deactivate, then when the reactivated
    // window is destroyed.
    EXPECT_EQ(LinesAfterLoading(LogLines(run.log)),
              Joined({{"Focus verloren"},
                      kWorldTeardownLines,
                      kShutdownLines,
                      {"Focus verloren", "+ Window Destroyed", "+ Unregistered Class"}}));
}

struct RefusedCase {
    const char* name;
    const char* script;  // nullptr: the script file is missing
    // A Win32 error code used as the process's exit code, which holds 0 to 255 only; the two used
    // here, 13 and 2, fit.
    int exitCode;
};

class RefusedScript : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedScript, WindowIsNotCreatedAndTheErrorCodeIsTheExitCode) {
    const RefusedCase& c = GetParam();
    ProgramRunner program;
    const ProgramRun run = c.script ? program.Run(c.script) : program.RunWithMissingScript();
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, c.exitCode);
    // The log is compared in full, so it also proves that no device was set up, no picture loaded
    // and no teardown run.
    EXPECT_EQ(run.log,
              "...und los gehts...\r\n* RegisterClass erfolgreich ausgef\xFChrt\r\n- Fehler bei RegisterClass\r\n");
}

// BadLine begins with a valid command, yet no window opens: one bad line refuses the script before
// any of it is played.
INSTANTIATE_TEST_SUITE_P(Scripts, RefusedScript,
                         ::testing::Values(RefusedCase{"BadLine", "wait 2\njump 3\n", ERROR_INVALID_DATA},
                                           RefusedCase{"MissingFile", nullptr, ERROR_FILE_NOT_FOUND}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
