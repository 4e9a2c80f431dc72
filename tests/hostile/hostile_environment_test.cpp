// The program in a hostile environment: a working directory where Log.txt
// cannot be written, the window resized to 1 x 1 and to 3000 x 2000 while
// running, minimised while running and while loading, closed while loading,
// and thousands of input messages in one pass. Each run ends with exit code
// 0 through End (or the close box) and writes nothing outside its working
// directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/hostile/sandbox.h"
#include "tests/hostile/scenes.h"

namespace {

using scenes::Click;
using scenes::Move;

// A clicked widget after a resize must look as after the same click in a
// window that kept its size: at most this many pixels differ.
constexpr int kMaxDifferingPixels = 200;
// The difference of a language switch, far above kMaxDifferingPixels.
constexpr int kMinLanguageDifference = 2000;

void ExpectEndedCleanly(const Sandbox& sandbox, const SandboxRun& run, bool endedByEnd) {
    ASSERT_TRUE(run.finished) << "no end within the time limit\n" << run.output;
    EXPECT_EQ(0, run.exitCode) << run.output;
    scenes::ExpectCleanShutdown(run.log, endedByEnd);
    EXPECT_TRUE(sandbox.WrittenOutside().empty()) << sandbox.WrittenOutside().front();
}

TEST(HostileEnvironment, LogThatCannotBeWrittenLeavesTheProgramRunningWithoutIt) {
    Sandbox sandbox;
    // A folder of that name: opening it for writing fails even for root.
    std::filesystem::create_directory(sandbox.Work() / "Log.txt");
    const SandboxRun run = sandbox.Run("rate 10\nwait 3\n" + Click(scenes::kEnglishLabel) +
                                       "wait 2\nscreenshot english.png\n" + Click(scenes::kEnd) + "wait 5\n");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.Work() / "Log.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(sandbox.Work() / "Log.txt"));
    EXPECT_TRUE(sandbox.WrittenOutside().empty()) << sandbox.WrittenOutside().front();
    EXPECT_GT(scenes::PixelsOfColour(sandbox.Screenshot("english.png"), scenes::kFieldGreen), 1000);
}

TEST(HostileEnvironment, ResizedTo1x1AndTo3000x2000ClicksStillReachTheirWidgets) {
    // The same clicks in a window that keeps its size.
    Sandbox steady;
    const SandboxRun steadyRun = steady.Run("rate 10\nwait 3\nscreenshot german.png\n" + Click(scenes::kEnglishLabel) +
                                            "wait 3\nscreenshot english.png\n" + Click(scenes::kTurkishLabel) +
                                            "wait 3\nscreenshot turkish.png\n" + Click(scenes::kEnd) + "wait 5\n");
    ExpectEndedCleanly(steady, steadyRun, true);

    // A click at 1 x 1, the English label clicked at 3000 x 2000, the
    // Turkish label after resizing back.
    Sandbox resized;
    const SandboxRun run =
        resized.Run("rate 10\nwait 3\nresize 1 1\nwait 2\nmove 0 0\nclick\nwait 2\nresize 3000 2000\nwait 2\n" +
                    Click(scenes::Scaled(scenes::kEnglishLabel, 3000, 2000)) + "wait 2\nresize 1024 768\nwait 3\n" +
                    "screenshot english.png\n" + Click(scenes::kTurkishLabel) + "wait 3\nscreenshot turkish.png\n" +
                    Click(scenes::kEnd) + "wait 5\n");
    ExpectEndedCleanly(resized, run, true);

    const Picture german = steady.Screenshot("german.png");
    const Picture english = resized.Screenshot("english.png");
    const Picture turkish = resized.Screenshot("turkish.png");
    EXPECT_LE(scenes::DifferingPixels(steady.Screenshot("english.png"), english), kMaxDifferingPixels);
    EXPECT_LE(scenes::DifferingPixels(steady.Screenshot("turkish.png"), turkish), kMaxDifferingPixels);
    EXPECT_GE(scenes::DifferingPixels(german, english), kMinLanguageDifference);
    EXPECT_GE(scenes::DifferingPixels(english, turkish), kMinLanguageDifference);
}

TEST(HostileEnvironment, MinimisedWhileRunningTheDeviceIsResetAndTheRunGoesOn) {
    Sandbox sandbox;
    const SandboxRun run = sandbox.Run("rate 10\nwait 3\n" + Click(scenes::kStart) +
                                       "wait 5\nscreenshot before.png\nminimise\nwait 3\nrestore\nwait 5\n"
                                       "screenshot after.png\n" +
                                       Click(scenes::kEnd) + "wait 5\n");
    ExpectEndedCleanly(sandbox, run, true);
    EXPECT_EQ(1, LinesStartingWith(run.log, "* Device ready to reset"));
    EXPECT_EQ(1, LinesStartingWith(run.log, "* Device reseted"));
    // The run went on after the restore: the balls have moved.
    EXPECT_GE(scenes::DifferingPixels(sandbox.Screenshot("before.png"), sandbox.Screenshot("after.png")), 500);
}

TEST(HostileEnvironment, MinimisedWhileLoadingTheDeviceIsResetAfterwards) {
    Sandbox steady;
    const SandboxRun steadyRun = steady.Run("rate 10\nwait 3\nscreenshot start.png\n" + Click(scenes::kEnd));
    ExpectEndedCleanly(steady, steadyRun, true);

    // Minimised at the loading screen's first picture, restored later; the
    // loading lasts until its screen's second picture, however fast the
    // world is built, so that picture finds the device lost.
    Sandbox sandbox;
    const SandboxRun run =
        sandbox.Run("loading 2\npresented 1\nminimise\nwait 5\nrestore\nwait 3\nscreenshot start.png\n" +
                    Click(scenes::kEnd) + "wait 5\n");
    ExpectEndedCleanly(sandbox, run, true);
    EXPECT_EQ(1, LinesStartingWith(run.log, "BYTES GESAMT: "));
    // The loading screen's pictures found the device lost.
    const size_t lostPresent = run.log.find("*FEHLER: Present");
    ASSERT_NE(std::string::npos, lostPresent) << run.log;
    EXPECT_LT(lostPresent, run.log.find("BYTES GESAMT: "));
    EXPECT_EQ(1, LinesStartingWith(run.log, "* Device reseted"));
    EXPECT_LE(scenes::DifferingPixels(steady.Screenshot("start.png"), sandbox.Screenshot("start.png")),
              kMaxDifferingPixels);
}

TEST(HostileEnvironment, ClosedWhileLoadingTheWorldIsBuiltAndTornDown) {
    Sandbox sandbox;
    // The loading lasts until its screen's second picture: the close comes
    // while it loads, however fast the machine.
    const SandboxRun run = sandbox.Run("loading 2\npresented 1\nclose\n");
    ExpectEndedCleanly(sandbox, run, false);
    EXPECT_EQ(1, LinesStartingWith(run.log, "BYTES GESAMT: "));
    EXPECT_EQ(1, LinesStartingWith(run.log, "mainVP..."));
}

TEST(HostileEnvironment, ThousandsOfInputMessagesInOnePass) {
    Sandbox steady;
    const SandboxRun steadyRun = steady.Run("rate 10\nwait 3\n" + Click(scenes::kEnglishLabel) +
                                            "wait 3\nscreenshot english.png\n" + Click(scenes::kEnd));
    ExpectEndedCleanly(steady, steadyRun, true);

    // No wait between them: all reach the program before its next pass.
    // Moves sweep the whole client area and beyond, keys go up and down,
    // clicks land on the empty field; the last click is on the English label.
    std::string burst;
    for (int i = 0; i < 3000; ++i) {
        burst += Move({(i * 37) % 1100 - 30, (i * 53) % 820 - 20});
    }
    for (int i = 0; i < 1000; ++i) {
        burst += "key " + std::to_string(1 + i % 254) + "\n";
    }
    for (int i = 0; i < 1000; ++i) {
        burst += Click({500 + i % 50, 300 + i % 40});
    }
    Sandbox sandbox;
    const SandboxRun run = sandbox.Run("rate 10\nwait 3\n" + burst + Click(scenes::kEnglishLabel) +
                                       "wait 3\nscreenshot english.png\n" + Click(scenes::kEnd) + "wait 5\n");
    ExpectEndedCleanly(sandbox, run, true);
    EXPECT_LE(scenes::DifferingPixels(steady.Screenshot("english.png"), sandbox.Screenshot("english.png")),
              kMaxDifferingPixels);
}

}  // namespace
