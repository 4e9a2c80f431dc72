// The file a program's runs are written to, one after the other: opened once
// at start, as the user named it, and appended to, so that runs recorded
// before are kept. The first bytes of a new file mark it as UTF-8 for
// spreadsheets; every later run is set off from the one before by an empty
// line.
//
// Text gathers in a buffer and goes to the disk when Flush is called, when
// FlushIfDue finds a second gone since the last time, or when the buffer is
// full; each time in whole lines. The first write that fails closes the file:
// the reason is kept for the program to tell, and later writes do nothing.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

class cRecordFile {
public:
    // Seconds of some steady clock.
    using Clock = std::function<double()>;

    // The steady clock of the machine, unless one is given.
    explicit cRecordFile(Clock clock = {});
    cRecordFile(const cRecordFile&) = delete;
    cRecordFile& operator=(const cRecordFile&) = delete;
    // Writes what is left in the buffer.
    ~cRecordFile();

    // Opens the path as given; false with the system's reason when it cannot
    // be opened for writing.
    bool Open(const std::string& path, std::string* reason);
    bool IsOpen() const { return m_File != nullptr; }

    // The start of a new run's table, then its text.
    void BeginRun();
    void Write(std::string_view text);
    // Puts the buffer on the disk now.
    void Flush();
    // Puts it there if a second has gone since it last was.
    void FlushIfDue();

    // The reason of a failed write, once; empty when there is none new.
    std::string TakeFailure();

    static constexpr double kFlushSeconds = 1.0;
    static constexpr size_t kBufferBytes = 1 << 16;

private:
    void Fail(int error);

    Clock m_Clock;
    std::FILE* m_File = nullptr;
    std::string m_Buffer;
    double m_LastFlush = 0.0;
    bool m_Empty = true;
    std::string m_Failure;
};
