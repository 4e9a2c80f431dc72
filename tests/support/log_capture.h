// Points the program's log g_log at a scratch file for the life of the object
// and reads back what was written.
#pragma once

#include <string>
#include <vector>

#include "core/log.h"
#include "tests/support/temp_dir.h"

class LogCapture {
public:
    LogCapture() : m_File(m_Dir.File("Log.txt")) { g_log.Open(m_File); }
    ~LogCapture() { g_log.Close(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The file's bytes as written so far.
    std::string Text() const { return ReadWholeFile(m_File); }

    // The lines written so far, split at every CR LF (a line feed inside a
    // message is written as CR LF too, so it splits as well).
    std::vector<std::string> Lines() const {
        const std::string text = Text();
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

private:
    TempDir m_Dir;
    std::string m_File;
};
