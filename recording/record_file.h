// The file a program's runs are written to, one after the other: opened once
// at start, as the user named it, and appended to, so that runs recorded
// before are kept. The first bytes of a new file mark it as UTF-8 for
// spreadsheets; every later run is set off from the one before by an empty
// line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class cRecordFile {
public:
    cRecordFile() = default;
    cRecordFile(const cRecordFile&) = delete;
    cRecordFile& operator=(const cRecordFile&) = delete;
    ~cRecordFile();

    // Opens the path as given; false with the system's reason when it cannot
    // be opened for writing.
    bool Open(const std::string& path, std::string* reason);
    bool IsOpen() const { return m_File != nullptr; }

    // The start of a new run's table, then its text.
    void BeginRun();
    void Write(std::string_view text);

private:
    std::FILE* m_File = nullptr;
    bool m_Empty = true;
};
