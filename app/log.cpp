/*
 * Gathers text in a buffer private to the calling thread and writes it to the file as one whole
 * line at std::endl, so lines from different threads do not mix. The << operators fill that buffer
 * without a lock. EndLine takes the text out first and holds m_Lock just for the file access, the
 * same lock that Open, Close and IsOpen use.
 */
#include "app/log.h"

#include <cstring>

#include "platform/file.h"

cLog g_log;

namespace {

// The line being gathered by this thread, and the log it belongs to.
struct PendingLine {
    const cLog* owner = nullptr;
    std::string text;
};

thread_local PendingLine t_pending;

}  // namespace

cLog::~cLog() { Close(); }

bool cLog::Open(const std::string& fileName) {
    std::lock_guard<std::mutex> guard(m_Lock);
    // Opening again closes the earlier file first, so its handle is not lost.
    if (m_File) {
        std::fclose(m_File);
    }
    // Binary mode: line ends are written as CR LF by EndLine itself.
    m_File = platform::OpenFile(fileName, "wb");
    return m_File != nullptr;
}

void cLog::Close() {
    std::lock_guard<std::mutex> guard(m_Lock);
    if (m_File) {
        std::fclose(m_File);
        m_File = nullptr;
    }
}

bool cLog::IsOpen() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_File != nullptr;
}

void cLog::Append(const char* text, size_t length) {
    // A thread has one pending line for all logs. Turning to another log before std::endl drops
    // the unfinished text.
    if (t_pending.owner != this) {
        t_pending.owner = this;
        t_pending.text.clear();
    }
    t_pending.text.append(text, length);
}

cLog& cLog::operator<<(const char* text) {
    if (text) {
        Append(text, std::strlen(text));
    }
    return *this;
}

cLog& cLog::operator<<(const std::string& text) {
    Append(text.data(), text.size());
    return *this;
}

cLog& cLog::operator<<(int32_t value) {
    const std::string digits = std::to_string(value);
    Append(digits.data(), digits.size());
    return *this;
}

cLog& cLog::operator<<(uint32_t value) {
    const std::string digits = std::to_string(value);
    Append(digits.data(), digits.size());
    return *this;
}

cLog& cLog::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    using Manipulator = std::ostream& (*)(std::ostream&);
    // std::endl is a template, so the cast selects the instance to compare with. Other
    // manipulators, such as std::flush, have no effect.
    if (manipulator == static_cast<Manipulator>(std::endl)) {
        EndLine();
    }
    return *this;
}

void cLog::EndLine() {
    std::string line;
    // Without pending text for this log, the line is just CR LF. Text pending for another log is
    // not written here, and with the owner cleared the next Append discards it.
    if (t_pending.owner == this) {
        line.swap(t_pending.text);
    }
    t_pending.owner = nullptr;
    line += "\r\n";

    std::lock_guard<std::mutex> guard(m_Lock);
    // A line ended while no file is open is dropped, not kept for a later Open.
    if (!m_File) {
        return;
    }
    std::fwrite(line.data(), 1, line.size(), m_File);
    // Flushing after each line hands it to the system at once, so it is not lost in the C
    // library's buffer if the program ends abruptly.
    std::fflush(m_File);
}
