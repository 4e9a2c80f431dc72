/*
 * Drives cLog against real files in a temporary directory: messages are streamed in pieces, closed
 * with std::endl, and compared byte for byte with what is on disk. Failures come from a file size
 * limit, a missing folder and a permission bit, and a log in that state must swallow writes until
 * a later Open succeeds. The last test shares one log between two threads and parses the file to
 * see that lines stay whole.
 */
#include "core/log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

TEST(Log, WritesPiecesAsOneLineWithCrLfAndWindows1252Bytes) {
    TempDir dir;
    const std::string path = dir.File("Log.txt");
    cLog log;
    ASSERT_TRUE(log.Open(path));
    // \xFC is a single Windows-1252 byte and must reach the file unconverted. The escape stops at
    // h, which is not a hex digit; a letter from a to f there would be read as part of it.
    log << "* RegisterClass erfolgreich ausgef\xFChrt" << std::endl;
    log << "InitDX::Anzahl Adapter: " << int32_t{-3} << std::endl;
    log << "InitDX::DisplayMode: W=" << uint32_t{4294967295u} << "  H=" << uint32_t{768} << std::endl;
    log << "*Frame geladen: Datei " << std::string(".\\Graphics\\Kugel00.png") << std::endl;
    log << "FEHLER - cLine::Draw - CreateVertexBuffer \n"
        << " INVALIDCALL" << std::endl;
    EXPECT_EQ(ReadWholeFile(path),
              "* RegisterClass erfolgreich ausgef\xFChrt\r\n"
              "InitDX::Anzahl Adapter: -3\r\n"
              "InitDX::DisplayMode: W=4294967295  H=768\r\n"
              "*Frame geladen: Datei .\\Graphics\\Kugel00.png\r\n"
              "FEHLER - cLine::Draw - CreateVertexBuffer \r\n INVALIDCALL\r\n");
}

TEST(Log, EveryLineFeedInsideAMessageBecomesCrLf) {
    TempDir dir;
    const std::string path = dir.File("Log.txt");
    cLog log;
    ASSERT_TRUE(log.Open(path));
    // The message's own line feed and the one from std::endl both become CR LF, so this gives two
    // empty lines.
    log << "\n" << std::endl;
    log << "a\nb\n\nc" << std::endl;
    EXPECT_EQ(ReadWholeFile(path), "\r\n\r\na\r\nb\r\n\r\nc\r\n");
}

// Limits the size of files this process may write for the life of the object;
// a write past the limit fails instead of stopping the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_OldHandler = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_Old);
        rlimit limited = m_Old;
        // The hard limit keeps its old value, which lets a process without privileges raise the
        // soft limit again in Lift.
        limited.rlim_cur = bytes;
        m_Active = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { Lift(); }
    // The limit goes back before the signal handler, so no write can meet the limit with the
    // default action in force. m_Active and the SIG_ERR mark turn a second call, such as the
    // destructor's, into a no-op.
    void Lift() {
        if (m_Active) {
            ::setrlimit(RLIMIT_FSIZE, &m_Old);
            m_Active = false;
        }
        if (m_OldHandler != SIG_ERR) {
            ::signal(SIGXFSZ, m_OldHandler);
            m_OldHandler = SIG_ERR;
        }
    }
    bool Active() const { return m_Active; }

private:
    rlimit m_Old{};
    bool m_Active = false;
    sighandler_t m_OldHandler = SIG_ERR;
};

TEST(Log, AfterAFailedWriteLaterWritesDoNothing) {
    TempDir dir;
    const std::string path = dir.File("Log.txt");
    cLog log;
    ASSERT_TRUE(log.Open(path));
    log << "erste Zeile" << std::endl;
    {
        // The first line took 13 bytes, 11 characters plus CR LF, so 7 of the 20 remain and the
        // next line cannot fit. The block ends before the third write, so the limit is no longer
        // what stops that one.
        FileSizeLimit limit(20);
        ASSERT_TRUE(limit.Active());
        log << "zweite Zeile, zu lang f\xFCr die Grenze" << std::endl;
    }
    // The disk has room again, but the log stays in its failure state.
    log << "dritte Zeile" << std::endl;
    const std::string text = ReadWholeFile(path);
    EXPECT_EQ(text.rfind("erste Zeile\r\n", 0), 0u) << text;
    EXPECT_EQ(text.find("dritte"), std::string::npos) << text;
    // Part of the second line may have reached the disk, so just the upper bound is checked.
    EXPECT_LE(text.size(), 20u) << text;

    // A new Open starts a new stream without the failure.
    ASSERT_TRUE(log.Open(path));
    log << "neuer Lauf" << std::endl;
    EXPECT_EQ(ReadWholeFile(path), "neuer Lauf\r\n");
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
    EXPECT_FALSE(std::filesystem::exists(dir.File("no-such-folder")));
}

TEST(Log, ReadOnlyFileStaysUntouched) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes through file permissions";
    }
    TempDir dir;
    cLog log;
    const std::string readOnly = dir.File("readonly.txt");
    { std::ofstream(readOnly) << "alt"; }
    ::chmod(readOnly.c_str(), 0444);
    // The temporary stream above closed at the end of its statement, so the text was on disk
    // before the mode changed.
    EXPECT_FALSE(log.Open(readOnly));
    log << "nichts" << std::endl;
    EXPECT_EQ(ReadWholeFile(readOnly), "alt");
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
    a.join();
    b.join();

    const std::string text = ReadWholeFile(path);
    int lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        // A missing CR LF has to end the test here: npos + 2 wraps round to 1 and the scan would
        // start over.
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        const bool fromA = line.rfind("Lade-Thread: ", 0) == 0;
        const bool fromB = line.rfind("Haupt-Thread: ", 0) == 0;
        ASSERT_TRUE(fromA || fromB) << line;
        ASSERT_NE(line.find(" / 2000 Teile"), std::string::npos) << line;
        // The word Thread ends at index 10 in one prefix and 11 in the other, so a hit from 12 on
        // is another message's name inside this line.
        ASSERT_EQ(line.find("Thread", 12), std::string::npos) << line;
        ++lines;
        start = end + 2;
    }
    EXPECT_EQ(lines, 2 * kLines);
}

}  // namespace
