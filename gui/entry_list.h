// The list logic both containers share: entries are appended and reached by
// the index Add handed out; the containers never own them.
#pragma once

#include <vector>

#include "drawables/object.h"

// Appends the entry and returns its index, the count before the append.
inline int AddEntry(std::vector<cObject*>& entries, int& count, cObject* entry) {
    entries.push_back(entry);
    count = static_cast<int>(entries.size());
    return count - 1;
}

// The entry at index, or null for an index Add never returned.
inline cObject* EntryAt(const std::vector<cObject*>& entries, int index) {
    if (index < 0 || index >= static_cast<int>(entries.size())) {
        return nullptr;
    }
    return entries[index];
}

// Shows or hides the entry at index; an index Add never returned changes nothing.
inline void SetEntryVisible(const std::vector<cObject*>& entries, int index, bool visible) {
    cObject* entry = EntryAt(entries, index);
    if (entry) {
        entry->m_Visible = visible;
    }
}
