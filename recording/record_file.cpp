/*
 * Appends text to one file and flushes after each piece, keeping m_Empty up to date so that
 * BeginRun knows whether to start with the UTF-8 mark or an empty line. Until Open succeeds, Write
 * does nothing.
 */
#include "recording/record_file.h"

#include <cerrno>
#include <cstring>

#include "recording/run_table.h"

cRecordFile::~cRecordFile() {
    if (m_File) {
        std::fclose(m_File);
    }
}

bool cRecordFile::Open(const std::string& path, std::string* reason) {
    // Cleared so that a leftover code is not given as the reason when fopen sets none.
    errno = 0;
    m_File = std::fopen(path.c_str(), "ab");
    if (!m_File) {
        *reason = errno != 0 ? std::strerror(errno) : "cannot be opened";
        return false;
    }
    // Append mode may report position 0 until the first write: the end is
    // looked up.
    std::fseek(m_File, 0, SEEK_END);
    m_Empty = std::ftell(m_File) <= 0;
    return true;
}

void cRecordFile::BeginRun() {
    Write(m_Empty ? kUtf8Mark : std::string_view("\r\n"));
}

void cRecordFile::Write(std::string_view text) {
    if (!m_File || text.empty()) {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), m_File);
    std::fflush(m_File);
    m_Empty = false;
}
