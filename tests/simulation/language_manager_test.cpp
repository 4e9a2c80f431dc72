/*
 * Checks the store of texts and objects that the program shows per language. Texts and objects are
 * numbered separately from 0, and m_Language decides which of an entry's three variants a lookup
 * returns. Entries may therefore be added before a language is chosen, while m_Language still
 * holds 65535, but an object lookup then gives null. The second test fills the store to its limits
 * and looks up ids outside them.
 */
#include "simulation/language_manager.h"

#include <gtest/gtest.h>

#include "drawables/object.h"
#include "simulation/world_ids.h"

namespace {

TEST(LanguageManager, EntriesGetConsecutiveIdsPerKindAndAnswerForTheCurrentLanguage) {
    cLanguageManager lm;
    EXPECT_EQ(lm.m_Language, 65535);
    cObject german;
    cObject turkish;
    // Before a language is chosen there is no object to show.
    EXPECT_EQ(lm.AddObjects(&german, &german, &turkish), 0);
    EXPECT_EQ(lm.GetObject(0), nullptr);

    EXPECT_EQ(lm.AddText("Masse", "mass",
                         "K\xFC"
                         "tle"),
              0);
    EXPECT_EQ(lm.AddText("a", "b", "c"), 1);
    EXPECT_EQ(lm.AddObjects(&turkish, &german, &german), 1);

    lm.m_Language = kGerman;
    const char* first = lm.GetText(0);
    EXPECT_STREQ(first, "Masse");
    EXPECT_EQ(lm.GetText(0), first);  // the manager's own storage, every time
    EXPECT_EQ(lm.GetObject(0), &german);
    lm.m_Language = kEnglish;
    EXPECT_STREQ(lm.GetText(0), "mass");
    EXPECT_NE(lm.GetText(0), first);
    EXPECT_EQ(lm.GetObject(0), &german);  // one object serves two languages
    lm.m_Language = kTurkish;
    EXPECT_STREQ(lm.GetText(0),
                 "K\xFC"
                 "tle");
    EXPECT_EQ(lm.GetObject(0), &turkish);
    EXPECT_EQ(lm.GetObject(1), &german);
}

TEST(LanguageManager, LimitsAreKeptAndUnknownIdsGiveNothing) {
    cLanguageManager lm;
    // The literals are split because a hex escape takes in every hex digit after it: "\xE7e" would
    // read as one escape that is too large.
    for (const char* name : {"Deutsch", "English",
                             "T\xFC"
                             "rk\xE7"
                             "e",
                             "Vierte"}) {
        lm.AddLanguage(name);
    }
    EXPECT_EQ(lm.m_LanguageCount, 3);
    EXPECT_EQ(lm.m_LanguageNames[2],
              "T\xFC"
              "rk\xE7"
              "e");
    for (int i = 0; i < cLanguageManager::kMaxEntries; ++i) {
        EXPECT_EQ(lm.AddText("d", "e", "t"), i);
    }
    // Ids run from 0 to kMaxEntries - 1, so the next add is refused and leaves the count alone.
    EXPECT_EQ(lm.AddText("d", "e", "t"), -1);
    EXPECT_EQ(lm.m_TextCount, cLanguageManager::kMaxEntries);
    lm.m_Language = kEnglish;
    EXPECT_STREQ(lm.GetText(cLanguageManager::kMaxEntries), "");
    EXPECT_STREQ(lm.GetText(-1), "");
    EXPECT_EQ(lm.GetObject(0), nullptr);
}

}  // namespace
