// Labels: text size as the clickable rectangle, radio and check labels acting
// on their partners, drawing through the font.
#include "gui/label.h"

#include "core/globals.h"
#include "gui/mouse.h"
#include "platform/graphics_platform.h"
#include "tests/gui/gui_fixture.h"

namespace {

class LabelTest : public GuiTest {
protected:
    // Partner is deduced from the argument: a font for cLabel, a button for the other two. A null
    // partner therefore needs a cast at the call.
    template <typename T, typename Partner>
    T* AddLabel(const char* text, Partner* partner, float x, float y) {
        T* label = Keep(new T(text, partner));
        label->SetPosition(x, y, 0.0f);
        m_GUI.Add(label);
        return label;
    }
};

TEST_F(LabelTest, ConstructorsSetTextFontColourAndPartner) {
    // These labels are never added to the container, so they can live on the stack.
    cLabel plain("abc", m_Font);
    EXPECT_EQ(plain.GetType(), kLabelKind);
    EXPECT_STREQ(plain.m_Text, "abc");
    EXPECT_EQ(plain.m_Font, m_Font);
    EXPECT_EQ(plain.m_TextColor, 0xFFF8D562u);
    EXPECT_EQ(plain.m_EventId, kNoEvent);

    cRadioButton* radio = AddWidget<cRadioButton>(10, 10, 16);
    cCheckButton* box = AddWidget<cCheckButton>(10, 40, kNoEvent);
    cRadioLabel radioLabel("r", radio);
    cCheckLabel checkLabel("c", box);
    EXPECT_EQ(radioLabel.GetType(), kRadioLabelKind);
    EXPECT_EQ(checkLabel.GetType(), kCheckLabelKind);
    EXPECT_EQ(radioLabel.m_Partner, radio);
    EXPECT_EQ(checkLabel.m_Partner, box);
    // Radio and check labels are given no font and take g_font12, which SetUp points at m_Font.
    EXPECT_EQ(radioLabel.m_Font, g_font12);
    EXPECT_EQ(checkLabel.m_TextColor, 0xFFF8D562u);
}

TEST_F(LabelTest, SizeIsTheTextSize) {
    struct Case {
        const char* text;
        float width;
        float height;
    };
    // With glyphs of 8 x 12, "ab\nwxyz" is 4 * 8 = 32 wide and 2 * 12 = 24 high. Empty text has no
    // width but still the height of one line.
    const Case cases[] = {
        {"abc", 3 * kGlyphWidth, kLineHeight},
        {"ab\nwxyz", 4 * kGlyphWidth, 2 * kLineHeight},  // the longer line, two lines
        {"", 0, kLineHeight},
    };
    for (const Case& c : cases) {
        cLabel label(c.text, m_Font);
        EXPECT_EQ(label.GetWidth(), c.width) << c.text;
        EXPECT_EQ(label.GetHeight(), c.height) << c.text;
    }
    // A label lacking its text or its font measures zero, and drawing it still reports success.
    cLabel noText(nullptr, m_Font);
    cLabel noFont("abc", nullptr);
    EXPECT_EQ(noText.GetWidth(), 0.0f);
    EXPECT_EQ(noFont.GetHeight(), 0.0f);
    EXPECT_EQ(noText.Draw(), S_OK);
    EXPECT_EQ(noFont.Draw(), S_OK);
}

TEST_F(LabelTest, ClickableRectangleFollowsTheText) {
    cCheckButton* box = AddWidget<cCheckButton>(10, 10, kNoEvent);
    cCheckLabel* label = AddLabel<cCheckLabel>("abc", box, 100, 50);
    // "abc" ends at 100 + 24 = 124, so x 125 is one pixel too far.
    Press(100 + 3 * kGlyphWidth + 1, 50);  // just right of "abc"
    EXPECT_FALSE(label->m_Pressed);
    label->m_Text = "abcd";  // a longer text reaches further
    // With "abcd" the text reaches x 132, so 125 is now inside. y 62 is exactly 50 + 12, which
    // shows that the bottom edge still counts as part of the label.
    Press(100 + 3 * kGlyphWidth + 1, 50 + kLineHeight);
    EXPECT_TRUE(label->m_Pressed);
}

TEST_F(LabelTest, RadioLabelChecksItsPartnerAndKeepsItsPress) {
    cRadioButton* german = AddWidget<cRadioButton>(10, 10, 16);
    cRadioButton* english = AddWidget<cRadioButton>(10, 40, 16);
    cRadioButton* turkish = AddWidget<cRadioButton>(10, 70, 16);
    cRadioLabel* englishLabel = AddLabel<cRadioLabel>("English", english, 100, 40);
    // German is checked directly and Turkish by a click, so the group starts with two checked
    // members and the label has to clear both.
    german->SetCheckedWithFrame(true);
    Press(20, 80);
    Release(20, 80);  // Turkish checked and pressed
    ASSERT_TRUE(turkish->m_Checked);

    // "English" covers x 100 to 156 and y 40 to 52. The radio buttons end at x 35, so this press
    // hits the label alone.
    Press(105, 45);
    EXPECT_TRUE(englishLabel->m_Pressed);
    EXPECT_FALSE(turkish->m_Pressed);  // the label's press clears the group's presses
    Release(105, 45);
    EXPECT_TRUE(english->m_Checked);
    EXPECT_EQ(english->m_CurrentFrame, 1);
    for (cRadioButton* other : {german, turkish}) {
        EXPECT_FALSE(other->m_Checked);
        EXPECT_EQ(other->m_CurrentFrame, 0);
    }
    // The check goes to the partner; the label's own m_Checked stays false.
    EXPECT_FALSE(englishLabel->m_Checked);
    EXPECT_TRUE(englishLabel->m_Pressed);

    // Choosing another radio button leaves the label's press in place, so a
    // release over the label checks its partner again without a new press.
    Click(20, 20);
    ASSERT_TRUE(german->m_Checked);
    EXPECT_TRUE(englishLabel->m_Pressed);
    // Nothing lies here. The kept press alone makes the next release count.
    Press(500, 500);
    Release(105, 45);
    EXPECT_TRUE(english->m_Checked);
    EXPECT_FALSE(german->m_Checked);
    EXPECT_TRUE(g_raised.empty());
}

TEST_F(LabelTest, CheckLabelTogglesItsCheckBox) {
    cCheckButton* box = AddWidget<cCheckButton>(10, 10, kNoEvent);
    cCheckLabel* label = AddLabel<cCheckLabel>("Grid", box, 100, 10);
    Click(105, 15);
    EXPECT_TRUE(box->m_Checked);
    EXPECT_EQ(box->m_CurrentFrame, 1);
    // Unlike a radio label, a check label gives up its press once the click is done, so each
    // toggle needs a new one.
    EXPECT_FALSE(label->m_Pressed);
    Click(105, 15);
    EXPECT_FALSE(box->m_Checked);
    EXPECT_EQ(box->m_CurrentFrame, 0);

    Press(105, 15);
    // Released off the label, the press toggles nothing but is kept, just as with the check box
    // itself.
    Release(500, 500);
    EXPECT_FALSE(box->m_Checked);
    EXPECT_TRUE(label->m_Pressed);
    EXPECT_FALSE(label->m_Checked);
}

TEST_F(LabelTest, HiddenLabelIsNeitherDrawnNorPressable) {
    cCheckButton* box = AddWidget<cCheckButton>(10, 10, kNoEvent);
    // The partner is hidden too, so that a draw count of 0 can speak for the label.
    box->m_Visible = false;
    cCheckLabel* label = AddLabel<cCheckLabel>("Grid", box, 100, 10);
    label->m_Visible = false;
    Press(105, 15);
    EXPECT_FALSE(label->m_Pressed);
    StartDrawCount();
    m_GUI.DrawAll();
    EXPECT_EQ(DrawCount(), 0);
}

TEST_F(LabelTest, VisibleLabelDrawsItsGlyphs) {
    AddLabel<cCheckLabel>("Grid", static_cast<cCheckButton*>(nullptr), 100, 10);
    StartDrawCount();
    m_GUI.DrawAll();
    const platform::DrawRecord record = platform::GetDrawRecord(m_Device);
    // Has to stop the test on failure, because the next line reads the first entry.
    ASSERT_EQ(record.draws.size(), 1u);
    // "Grid" has four glyphs, so 4 * 2 = 8 triangles, all in a single draw call.
    EXPECT_EQ(record.draws[0].primitiveCount, 8u);  // two triangles per glyph
}

// The test font's glyphs are white, so a glyph shows the label's colour.
TEST_F(LabelTest, TextIsDrawnInTheLabelColour) {
    constexpr uint32_t kBackground = 0xFF000000;
    AddLabel<cLabel>("AB", m_Font, 100, 50);
    // Called for the scene it opens; the count is not read in this test.
    StartDrawCount();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    m_GUI.DrawAll();
    m_TestDevice.ReadBack();
    // Glyph cells of 8 x 12 pixels from (100, 50).
    for (auto [x, y] : {std::pair{100, 50}, {107, 61}, {111, 55}}) {
        // Setting the alpha bits on the pixel leaves only the colour to be compared.
        EXPECT_EQ(m_TestDevice.Pixel(x, y) | 0xFF000000u, 0xFFF8D562u) << x << "," << y;
    }
    // "AB" fills x 100 to 115 and y 50 to 61. These points lie just beyond the left, right, top
    // and bottom edges, so a shift of one pixel would show.
    for (auto [x, y] : {std::pair{99, 55}, {116, 55}, {104, 49}, {104, 62}}) {
        EXPECT_EQ(m_TestDevice.Pixel(x, y) | 0xFF000000u, kBackground) << x << "," << y;
    }
}

// A label pressed while shown and hidden before the release keeps its press
// and does nothing to its partner.
TEST_F(LabelTest, HiddenRadioAndCheckLabelsDoNothingOnRelease) {
    cRadioButton* first = AddWidget<cRadioButton>(10, 10, 16);
    cRadioButton* second = AddWidget<cRadioButton>(10, 40, 16);
    cCheckButton* box = AddWidget<cCheckButton>(10, 70, kNoEvent);
    cRadioLabel* radioLabel = AddLabel<cRadioLabel>("zwei", second, 100, 40);
    cCheckLabel* checkLabel = AddLabel<cCheckLabel>("Gitter", box, 100, 70);
    // Checked directly, without a press, so that a release acting on second would show as first
    // losing its check.
    first->SetCheckedWithFrame(true);

    Press(105, 45);
    ASSERT_TRUE(radioLabel->m_Pressed);
    radioLabel->m_Visible = false;
    // The mouse is over the label and the press is there; being hidden is the only thing that
    // stops the click.
    Release(105, 45);
    EXPECT_TRUE(first->m_Checked);
    EXPECT_FALSE(second->m_Checked);
    EXPECT_EQ(second->m_CurrentFrame, 0);
    EXPECT_TRUE(radioLabel->m_Pressed);

    Press(105, 75);
    ASSERT_TRUE(checkLabel->m_Pressed);
    checkLabel->m_Visible = false;
    Release(105, 75);
    EXPECT_FALSE(box->m_Checked);
    EXPECT_EQ(box->m_CurrentFrame, 0);
    EXPECT_TRUE(checkLabel->m_Pressed);

    // Shown again, the kept presses act on the next release over them.
    radioLabel->m_Visible = true;
    checkLabel->m_Visible = true;
    // No new press comes before these two releases. The first moves the check from first to
    // second, the other toggles the box.
    Release(105, 45);
    Release(105, 75);
    EXPECT_TRUE(second->m_Checked);
    EXPECT_FALSE(first->m_Checked);
    EXPECT_TRUE(box->m_Checked);
}

TEST_F(LabelTest, LabelsWithoutPartnerIgnoreClicks) {
    cRadioButton* radio = AddWidget<cRadioButton>(10, 10, 16);
    AddLabel<cRadioLabel>("r", static_cast<cRadioButton*>(nullptr), 100, 10);
    AddLabel<cCheckLabel>("c", static_cast<cCheckButton*>(nullptr), 100, 40);
    // Set by hand, so that a label which cleared presses without having a partner would be
    // noticed.
    radio->m_Pressed = true;
    // The labels are one glyph each, 8 x 12 pixels at (100, 10) and (100, 40), so both clicks land
    // on them and miss the radio button.
    Click(101, 11);
    Click(101, 41);
    EXPECT_FALSE(radio->m_Checked);
    EXPECT_TRUE(radio->m_Pressed);
}

}  // namespace
