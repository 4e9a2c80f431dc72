// The running log "Log.txt": one message per line, each line written whole and
// flushed at once, so the file is complete up to the last message.
//
// Writers stream pieces and end the line with std::endl:
//     g_log << "InitDX::Anzahl Adapter: " << count << std::endl;
// Pieces gather in a buffer of the writing thread; std::endl writes the whole
// line, CR LF and a flush under one lock, so lines of two threads never mix.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <string>

class cLog {
public:
    cLog() = default;
    ~cLog();
    cLog(const cLog&) = delete;
    cLog& operator=(const cLog&) = delete;

    // Opens and empties the file. On failure the log stays closed and every
    // later write does nothing; the same holds from the first failed write on.
    bool Open(const std::string& fileName);
    void Close();
    bool IsOpen() const;

    cLog& operator<<(const char* text);
    cLog& operator<<(const std::string& text);
    cLog& operator<<(int32_t value);
    cLog& operator<<(uint32_t value);
    // std::endl ends the line: the gathered pieces, CR LF, flush. A line feed
    // inside the pieces is written as CR LF as well. Other manipulators have
    // no meaning for the log and are ignored.
    cLog& operator<<(std::ostream& (*manipulator)(std::ostream&));

private:
    void Append(const char* text, size_t length);
    void EndLine();

    mutable std::mutex m_Lock;
    FILE* m_File = nullptr;
    bool m_Failed = false;
};

extern cLog g_log;
