/*
 * Appends text to a file through a string buffer over an unbuffered stdio stream. BeginRun and
 * Write gather text, and Flush hands it over in one fwrite, whether called directly, by a full
 * buffer, by FlushIfDue or by the destructor. An error leads to Fail, which closes the file; the
 * null m_File then turns later writes into no-ops. Text written before Open succeeds is dropped.
 */
#include "recording/record_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "recording/run_table.h"

namespace {

double SteadySeconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

}  // namespace

cRecordFile::cRecordFile(Clock clock) : m_Clock(clock ? std::move(clock) : Clock(SteadySeconds)) {}

cRecordFile::~cRecordFile() {
    Flush();
    if (m_File) {
        std::fclose(m_File);
    }
}

bool cRecordFile::Open(const std::string& path, std::string* reason) {
    errno = 0;
    m_File = std::fopen(path.c_str(), "ab");
    if (!m_File) {
        *reason = errno != 0 ? std::strerror(errno) : "cannot be opened";
        return false;
    }
    // The buffer is this class's own: each flush is one write of whole lines,
    // and its result is the write's.
    std::setvbuf(m_File, nullptr, _IONBF, 0);
    // Append mode may report position 0 until the first write: the end is
    // looked up.
    std::fseek(m_File, 0, SEEK_END);
    m_Empty = std::ftell(m_File) <= 0;
    m_LastFlush = m_Clock();
    return true;
}

void cRecordFile::BeginRun() {
    Write(m_Empty ? kUtf8Mark : std::string_view("\r\n"));
}

void cRecordFile::Write(std::string_view text) {
    if (!m_File || text.empty()) {
        return;
    }
    m_Buffer += text;
    // Buffered text counts already, so a second BeginRun before any flush adds the empty line and
    // not another mark.
    m_Empty = false;
    if (m_Buffer.size() >= kBufferBytes) {
        Flush();
    }
}

void cRecordFile::Flush() {
    // The second starts anew even when there is nothing to write.
    m_LastFlush = m_Clock();
    if (!m_File || m_Buffer.empty()) {
        return;
    }
    // Cleared so that Fail does not report an older error.
    errno = 0;
    const size_t written = std::fwrite(m_Buffer.data(), 1, m_Buffer.size(), m_File);
    const bool whole = written == m_Buffer.size();
    m_Buffer.clear();
    if (!whole || std::ferror(m_File)) {
        Fail(errno);
        return;
    }
    if (std::fflush(m_File) != 0) {
        Fail(errno);
    }
}

void cRecordFile::FlushIfDue() {
    if (m_Clock() - m_LastFlush >= kFlushSeconds) {
        Flush();
    }
}

void cRecordFile::Fail(int error) {
    m_Failure = error != 0 ? std::strerror(error) : "cannot be written";
    std::fclose(m_File);
    m_File = nullptr;
    m_Buffer.clear();
}

std::string cRecordFile::TakeFailure() {
    std::string failure;
    failure.swap(m_Failure);
    return failure;
}
