/*
 * Checks the log by reading its file back: how pieces join into lines, what opening does to an
 * existing file, what happens after a failed open, and whether two threads can share one log. Each
 * test works in a directory of its own. Where a log was opened, its file is read while that log is
 * still open, so the checks also rest on std::endl having flushed the line.
 */
#include "app/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

TEST(Log, WritesPiecesAsOneLineWithCrLfAndWindows1252Bytes) {
    TempDir dir;
    const std::string path = dir.File("Log.txt");
    cLog log;
    ASSERT_TRUE(log.Open(path));
    log << "* RegisterClass erfolgreich ausgef\xFChrt" << std::endl;
    log << "InitDX::Anzahl Adapter: " << int32_t{-3} << std::endl;
    // The largest uint32_t would come out as -1 if it were printed as a signed number.
    log << "InitDX::DisplayMode: W=" << uint32_t{4294967295u} << "  H=" << uint32_t{768} << std::endl;
    log << "*Frame geladen: Datei " << std::string(".\\Graphics\\Kugel00.png") << std::endl;
    // The \n inside a piece stays a bare line feed; only std::endl writes CR LF.
    log << "FEHLER - cLine::Draw - CreateVertexBuffer \n" << " INVALIDCALL" << std::endl;
    EXPECT_EQ(ReadWholeFile(path),
              "* RegisterClass erfolgreich ausgef\xFChrt\r\n"
              "InitDX::Anzahl Adapter: -3\r\n"
              "InitDX::DisplayMode: W=4294967295  H=768\r\n"
              "*Frame geladen: Datei .\\Graphics\\Kugel00.png\r\n"
              "FEHLER - cLine::Draw - CreateVertexBuffer \n INVALIDCALL\r\n");
}

TEST(Log, EachOpenEmptiesTheFileAndLinesAreOnDiskAtOnce) {
    TempDir dir;
    const std::string path = dir.File("Log.txt");
    {
        cLog first;
        ASSERT_TRUE(first.Open(path));
        first << "erster Lauf" << std::endl;
    }
    cLog second;
    ASSERT_TRUE(second.Open(path));
    second << "zweiter Lauf" << std::endl;
    // Still open: the flushed line is already readable.
    EXPECT_EQ(ReadWholeFile(path), "zweiter Lauf\r\n");
}

TEST(Log, UnopenableFileMakesWritesDoNothing) {
    TempDir dir;
    cLog log;
    EXPECT_FALSE(log.Open(dir.File("no-such-folder/Log.txt")));
    log << "nichts" << int32_t{1} << std::endl;
    EXPECT_FALSE(log.IsOpen());

    const std::string readOnly = dir.File("readonly.txt");
    { std::ofstream(readOnly) << "alt"; }
    ::chmod(readOnly.c_str(), 0444);
    if (::geteuid() != 0) {  // root writes through file permissions
        // The refused open must also leave the old content alone, where a successful one would
        // have emptied the file.
        EXPECT_FALSE(log.Open(readOnly));
        log << "nichts" << std::endl;
        EXPECT_EQ(ReadWholeFile(readOnly), "alt");
    }
}

TEST(Log, LinesOfTwoThreadsNeverInterleave) {
    TempDir dir;
    const std::string path = dir.File("Log.txt");
    cLog log;
    ASSERT_TRUE(log.Open(path));
    constexpr int kLines = 2000;
    auto writer = [&log](const char* name) {
        for (int i = 0; i < kLines; ++i) {
            log << name << ": " << int32_t{i} << " / " << uint32_t{kLines} << " Teile" << std::endl;
        }
    };
    std::thread a(writer, "Lade-Thread");
    std::thread b(writer, "Haupt-Thread");
    // Both threads are joined before the next ASSERT, which can leave the test early: destroying a
    // thread that is still joinable ends the program.
    a.join();
    b.join();

    const std::string text = ReadWholeFile(path);
    int lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        const bool fromA = line.rfind("Lade-Thread: ", 0) == 0;
        const bool fromB = line.rfind("Haupt-Thread: ", 0) == 0;
        ASSERT_TRUE(fromA || fromB) << line;
        ASSERT_NE(line.find(" / 2000 Teile"), std::string::npos) << line;
        // Position 12 lies past the word Thread in both prefixes (5 to 10 in Lade-Thread, 6 to 11
        // in Haupt-Thread), so a hit means a second name got into the line.
        ASSERT_EQ(line.find("Thread", 12), std::string::npos) << line;
        ++lines;
        start = end + 2;
    }
    EXPECT_EQ(lines, 2 * kLines);
}

}  // namespace
