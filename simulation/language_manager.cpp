/*
 * Keeps two fixed tables, one of texts and one of interface objects, and hands out the variant for
 * the language currently selected. Adding an entry returns its position in the table, which
 * callers keep and pass back to the getters, so an entry stays where it was put until the
 * destructor runs. Changing m_Language is enough to switch: nothing is copied or rebuilt here, and
 * the next lookup uses the new value.
 */
#include "simulation/language_manager.h"

cLanguageManager::cLanguageManager()
    : m_TextEntries(new cTextEntry*[kMaxEntries]()), m_ObjectEntries(new cObjectEntry*[kMaxEntries]()) {}

cLanguageManager::~cLanguageManager() {
    for (int id = 0; id < m_TextCount; ++id) {
        delete m_TextEntries[id];
    }
    delete[] m_TextEntries;
    m_TextEntries = nullptr;
    // The object entries go too; the objects they point to belong to the world.
    for (int id = 0; id < m_ObjectCount; ++id) {
        delete m_ObjectEntries[id];
    }
    delete[] m_ObjectEntries;
    m_ObjectEntries = nullptr;
}

void cLanguageManager::AddLanguage(const std::string& name) {
    if (m_LanguageCount >= kMaxLanguages) {
        return;
    }
    m_LanguageNames[m_LanguageCount] = name;
    ++m_LanguageCount;
}

int cLanguageManager::AddText(const std::string& german, const std::string& english, const std::string& turkish) {
    if (m_TextCount >= kMaxEntries) {
        return -1;
    }
    auto* entry = new cTextEntry;
    entry->m_Strings[kGerman] = german;
    entry->m_Strings[kEnglish] = english;
    entry->m_Strings[kTurkish] = turkish;
    m_TextEntries[m_TextCount] = entry;
    // The postfix increment returns the old count, so the first entry gets id 0 and a full table
    // of twenty holds ids 0 to 19.
    return m_TextCount++;
}

int cLanguageManager::AddObjects(cObject* german, cObject* english, cObject* turkish) {
    if (m_ObjectCount >= kMaxEntries) {
        return -1;
    }
    auto* entry = new cObjectEntry;
    entry->m_Variants[kGerman] = german;
    entry->m_Variants[kEnglish] = english;
    entry->m_Variants[kTurkish] = turkish;
    m_ObjectEntries[m_ObjectCount] = entry;
    return m_ObjectCount++;
}

const char* cLanguageManager::GetText(int id) {
    if (id < 0 || id >= m_TextCount) {
        return "";
    }
    const cTextEntry* entry = m_TextEntries[id];
    // A new manager holds kNoLanguage, 65535, which fails the upper test against 2, so a lookup
    // made before a language is chosen returns the empty string.
    if (m_Language < 0 || m_Language > entry->m_VariantCount - 1) {
        return "";
    }
    return entry->m_Strings[m_Language].c_str();
}

cObject* cLanguageManager::GetObject(int id) {
    if (id < 0 || id >= m_ObjectCount) {
        return nullptr;
    }
    const cObjectEntry* entry = m_ObjectEntries[id];
    if (m_Language < 0 || m_Language > entry->m_VariantCount - 1) {
        return nullptr;
    }
    return entry->m_Variants[m_Language];
}
