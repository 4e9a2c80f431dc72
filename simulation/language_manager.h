// The language manager ("LM"): one variant per language of every text and
// every picture-carrying object of the interface, and the current language
// (kGerman, kEnglish or kTurkish).
#pragma once

#include <string>

#include "simulation/world_ids.h"

// Windows' headers turn GetObject into GetObjectA; with them included here,
// every file that declares, defines or calls the member below sees the same name.
#include <windows.h>

class cObject;

// One string per language, indexed by language; the bytes are the bitmap
// font's codes.
class cTextEntry {
public:
    std::string m_Strings[kLanguageCount];
    int m_VariantCount = kLanguageCount;
};

// One object per language, indexed by language, not owned; one object may
// serve several languages.
class cObjectEntry {
public:
    cObject* m_Variants[kLanguageCount] = {};
    int m_VariantCount = kLanguageCount;
};

class cLanguageManager {
public:
    static constexpr int kMaxLanguages = kLanguageCount;
    static constexpr int kMaxEntries = 20;
    // No language chosen yet.
    static constexpr int kNoLanguage = 65535;

    cLanguageManager();
    // Frees the text entries and both tables; the objects stay alive.
    ~cLanguageManager();
    cLanguageManager(const cLanguageManager&) = delete;
    cLanguageManager& operator=(const cLanguageManager&) = delete;

    // Names beyond the third are ignored.
    void AddLanguage(const std::string& name);
    // The new entry's id, or -1 when the table is full.
    int AddText(const std::string& german, const std::string& english, const std::string& turkish);
    int AddObjects(cObject* german, cObject* english, cObject* turkish);
    // The entry's string for the current language, kept in the manager's own
    // storage for as long as the manager lives; "" for an unknown id or language.
    const char* GetText(int id);
    // The entry's object for the current language; null for an unknown id or
    // a language beyond the entry's variants.
    cObject* GetObject(int id);

    int m_Language = kNoLanguage;
    int m_LanguageCount = 0;
    int m_TextCount = 0;
    int m_ObjectCount = 0;
    std::string m_LanguageNames[kMaxLanguages];
    cTextEntry** m_TextEntries = nullptr;
    cObjectEntry** m_ObjectEntries = nullptr;
};
