#include "core/log.h"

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

cLog::~cLog() {
    Close();
}

bool cLog::Open(const std::string& fileName) {
    std::lock_guard<std::mutex> guard(m_Lock);
    if (m_File) {
        std::fclose(m_File);
    }
    // Binary mode: line ends are written as CR LF by EndLine itself.
    m_File = platform::OpenFile(fileName, "wb");
    m_Failed = false;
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
    if (manipulator == static_cast<Manipulator>(std::endl)) {
        EndLine();
    }
    return *this;
}

namespace {

// Every line end of the message, the final one included, as CR LF: the file
// is opened in binary mode, so the text-mode translation happens here.
std::string WithCrLf(const std::string& message) {
    std::string line;
    line.reserve(message.size() + 2);
    for (char c : message) {
        if (c == '\n') {
            line += '\r';
        }
        line += c;
    }
    line += "\r\n";
    return line;
}

}  // namespace

void cLog::EndLine() {
    std::string message;
    if (t_pending.owner == this) {
        message.swap(t_pending.text);
    }
    t_pending.owner = nullptr;
    const std::string line = WithCrLf(message);

    std::lock_guard<std::mutex> guard(m_Lock);
    if (!m_File || m_Failed) {
        return;
    }
    // After a failed write the stream is in its failure state: the rest of
    // the run writes nothing, so the file never holds a line after a gap.
    const size_t written = std::fwrite(line.data(), 1, line.size(), m_File);
    if (written != line.size() || std::fflush(m_File) != 0) {
        m_Failed = true;
    }
}
