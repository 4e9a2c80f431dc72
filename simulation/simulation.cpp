// Construction and teardown of the world.
#include "simulation/simulation.h"

#include <ostream>

#include <d3dx9.h>

#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
#include "drawables/arrow.h"
#include "drawables/line.h"
#include "drawables/sprite.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/slider.h"
#include "gui/viewport.h"
#include "simulation/language_manager.h"
#include "simulation/vector_system.h"
#include "simulation/world_ids.h"

namespace {

constexpr int kPngKind = 0;
constexpr int kJpegKind = 1;
constexpr float kPanelButtonScale = 0.6f;
constexpr float kArrowButtonScale = 0.5f;

// Radio groups.
constexpr int kLanguageGroup = 16;
constexpr int kModeGroup = 18;

// Slider ranges and start values.
constexpr float kSpeedMin = 60.0f;
constexpr float kSpeedMax = 200.0f;
constexpr float kSpeedStart = 130.0f;
constexpr float kMassMin = 0.5f;
constexpr float kMassMax = 5.0f;
constexpr float kMassStart = 2.5f;
constexpr float kSpringMin = 10.0f;

// The spring: its lines' length, and its relaxed height, where its slider
// starts; the launcher's x.
constexpr int kSpringWidth = 100;
constexpr int kSpringRest = 100;
constexpr int kLauncherX = 350;

// The grid, relative to ball A's start: 40-pixel squares over the field.
constexpr int kGridStep = 40;
constexpr int kGridTop = 10;  // below ball A's start
constexpr int kGridHeight = 400;
constexpr int kGridWidth = 1040;  // vertical lines stop before this
constexpr float kGridRight = 1021.0f;
constexpr D3DCOLOR kGridVerticalAxisColor = 0xAA777777;
constexpr D3DCOLOR kGridHorizontalAxisColor = 0xEE777777;
constexpr D3DCOLOR kGridLineColor = 0x77777777;
constexpr float kGridAxisWidth = 2.0f;
constexpr float kGridLineWidth = 1.0f;

constexpr int kTrailCount = 80;  // per ball
constexpr int kGhostCount = 30;
constexpr int kTrailSpacing = 40;
constexpr float kSpringLineWidth = 4.0f;
constexpr D3DCOLOR kSpringLineColor = 0xFF444444;
constexpr int kSpringLineCount = 6;
constexpr int kLauncherOffsetX = 10;
constexpr int kLauncherBelowBallB = 90;
constexpr int kLauncherBaseBelowBallB = 216;
constexpr int kSpringSliderOffsetX = 37;
constexpr int kSpringSliderAboveBase = 95;

// Ball B's velocity arrow: blue, red once ball B is launched; the diagram's
// component arrow green.
constexpr D3DCOLOR kArrowColor = 0xFF2233CC;
constexpr D3DCOLOR kComponentColor = 0xFF00FF00;
constexpr D3DCOLOR kLaunchedColor = 0xFFFF0000;
constexpr float kArrowLength = 150.0f;
constexpr float kArrowWidth = 4.0f;
constexpr float kDirectionLineX = 300.0f;
constexpr float kDirectionLineY = 10.0f;
constexpr float kDirectionLineLength = 4.0f;
constexpr float kDirectionLineWidth = 4.0f;
constexpr D3DCOLOR kInvisible = 0x00000000;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 1000.0f;

// The language names, also the fixed texts of the language labels.
constexpr const char* kGermanName = "Deutsch";
constexpr const char* kEnglishName = "English";
// A hex escape takes in all hex digits that follow it, so without the break before the last letter
// the compiler would read \xE7e as one escape, too large for a char. The Turkish texts in
// CreateLanguages are split for the same reason, and a new text needs a break wherever a letter
// from a to f or a digit follows an escape.
constexpr const char* kTurkishName =
    "T\xFC"
    "rk\xE7"
    "e";

// Sets a left-handed orthographic projection in which one unit covers one pixel of the given size
// and depth does not change an object's size. It is used for the arrows and the direction line,
// which belong to neither the viewport nor the widget container.
void GiveScreenCamera(cObject* object, int width, int height) {
    D3DXMatrixOrthoLH(&object->m_matProjection, static_cast<float>(width), static_cast<float>(height), kNearPlane,
                      kFarPlane);
    object->SetViewSize(width, height);
}

// The pointer is taken by reference so that it can be set to null after the delete. A second
// release then deletes null, which does nothing, and this is what lets the destructor run after
// Teardown.
template <typename T>
void Destroy(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}

// The widgets in the order the container holds them, kept until all exist.
struct Widgets {
    // For Start, Stop, Step and Reset the slot holds the German variant, the one that goes into
    // the container first. The variants for other languages are reached through the language
    // manager's entries.
    cButton* start = nullptr;
    cButton* stop = nullptr;
    cButton* step = nullptr;
    cButton* end = nullptr;
    cSlideButton* speedSlider = nullptr;
    cLabel* speedLabel = nullptr;
    cButton* info = nullptr;
    cSlideButton* massSlider = nullptr;
    cLabel* massLabel = nullptr;
    cButton* left = nullptr;
    cButton* right = nullptr;
    cButton* reset = nullptr;
    cRadioButton* englishRadio = nullptr;
    cRadioButton* germanRadio = nullptr;
    cRadioButton* turkishRadio = nullptr;
    cRadioLabel* englishLabel = nullptr;
    cRadioLabel* germanLabel = nullptr;
    cRadioLabel* turkishLabel = nullptr;
    cCheckLabel* gridLabel = nullptr;
    cCheckButton* gridCheck = nullptr;
    cCheckLabel* arrowsLabel = nullptr;
    cCheckButton* arrowsCheck = nullptr;
    cRadioButton* springRadio = nullptr;
    cRadioLabel* springLabel = nullptr;
    cRadioButton* ventilatorRadio = nullptr;
    cRadioLabel* ventilatorLabel = nullptr;
    cRadioButton* restRadio = nullptr;
    cRadioLabel* restLabel = nullptr;
    cRadioButton* movementRadio = nullptr;
    cRadioLabel* movementLabel = nullptr;
    cInvVSlideButton* springSlider = nullptr;
};

// Every widget of the world in the order the container holds them: the
// world's member that keeps its container index, and the builder's slot that
// holds it from its creation until AddWidgets. Besides the builder step that
// makes it, a new widget takes three edits: its index member in cSimulation
// (simulation.h), its slot in Widgets, and its row here, at its place in the
// container.
template <auto Field>
cButton* Slot(const Widgets& widgets) {
    // The fields have different pointer types, so one kind of pointer to member could not cover
    // them all. Each instance of this template reads one field and converts it to cButton*, which
    // gives the table a single function type and makes the compiler reject a field that is not a
    // button.
    return widgets.*Field;
}

struct WidgetRow {
    // A pointer to member instead of a number, so that AddWidgets can write the container's index
    // straight into the world that is being built.
    int cSimulation::*index;
    cButton* (*widget)(const Widgets&);
};

// AddWidgets walks the rows from top to bottom, so moving a row changes the place in the
// container. Code that looks widgets up through the index members keeps working after such a move,
// while a fixed number would not.
constexpr WidgetRow kWidgetTable[] = {
    {&cSimulation::m_StartButtonIndex, Slot<&Widgets::start>},                    // push button Start
    {&cSimulation::m_StopButtonIndex, Slot<&Widgets::stop>},                      // push button Stop
    {&cSimulation::m_StepButtonIndex, Slot<&Widgets::step>},                      // push button Step
    {&cSimulation::m_EndButtonIndex, Slot<&Widgets::end>},                        // push button End
    {&cSimulation::m_SpeedSliderIndex, Slot<&Widgets::speedSlider>},              // slider of the start speed
    {&cSimulation::m_SpeedLabelIndex, Slot<&Widgets::speedLabel>},                // label of the start speed
    {&cSimulation::m_InfoButtonIndex, Slot<&Widgets::info>},                      // push button Info
    {&cSimulation::m_MassSliderIndex, Slot<&Widgets::massSlider>},                // slider of the mass
    {&cSimulation::m_MassLabelIndex, Slot<&Widgets::massLabel>},                  // label of the mass
    {&cSimulation::m_LeftButtonIndex, Slot<&Widgets::left>},                      // push button Left
    {&cSimulation::m_RightButtonIndex, Slot<&Widgets::right>},                    // push button Right
    {&cSimulation::m_ResetButtonIndex, Slot<&Widgets::reset>},                    // push button Reset
    {&cSimulation::m_EnglishRadioIndex, Slot<&Widgets::englishRadio>},            // radio button English
    {&cSimulation::m_GermanRadioIndex, Slot<&Widgets::germanRadio>},              // radio button German
    {&cSimulation::m_TurkishRadioIndex, Slot<&Widgets::turkishRadio>},            // radio button Turkish
    {&cSimulation::m_EnglishLabelIndex, Slot<&Widgets::englishLabel>},            // its label
    {&cSimulation::m_GermanLabelIndex, Slot<&Widgets::germanLabel>},              // its label
    {&cSimulation::m_TurkishLabelIndex, Slot<&Widgets::turkishLabel>},            // its label
    {&cSimulation::m_GridLabelIndex, Slot<&Widgets::gridLabel>},                  // label of the grid check box
    {&cSimulation::m_GridCheckIndex, Slot<&Widgets::gridCheck>},                  // check box of the grid
    {&cSimulation::m_ArrowsLabelIndex, Slot<&Widgets::arrowsLabel>},              // label of the arrows check box
    {&cSimulation::m_ArrowsCheckIndex, Slot<&Widgets::arrowsCheck>},              // check box of the velocity arrows
    {&cSimulation::m_SpringModeRadioIndex, Slot<&Widgets::springRadio>},          // radio button spring mode
    {&cSimulation::m_SpringModeLabelIndex, Slot<&Widgets::springLabel>},          // its label
    {&cSimulation::m_VentilatorModeRadioIndex, Slot<&Widgets::ventilatorRadio>},  // radio button ventilator mode
    {&cSimulation::m_VentilatorModeLabelIndex, Slot<&Widgets::ventilatorLabel>},  // its label
    {&cSimulation::m_RestModeRadioIndex, Slot<&Widgets::restRadio>},              // radio button rest mode
    {&cSimulation::m_RestModeLabelIndex, Slot<&Widgets::restLabel>},              // its label
    {&cSimulation::m_MovementModeRadioIndex, Slot<&Widgets::movementRadio>},      // radio button movement mode
    {&cSimulation::m_MovementModeLabelIndex, Slot<&Widgets::movementLabel>},      // its label
    {&cSimulation::m_SpringSliderIndex, Slot<&Widgets::springSlider>},            // vertical slider of the spring
};

// Builds the scene into the world, step by step, recording every object it
// makes so that the world can release them all at the end.
class SceneBuilder {
public:
    // Without a graphics object the device is null, and the steps then pass that null on to the
    // drawables they create. The builder keeps a reference to the world, so it has to stay within
    // the world's lifetime; the constructor uses it as a local.
    explicit SceneBuilder(cSimulation& world) : m_World(world), m_Device(g_dx ? g_dx->device : nullptr) {}

    // The steps build on one another and cannot be reordered freely. Languages come first because
    // later steps ask for texts, the ball starts must be set before the grid and the traces, the
    // balls and launcher before the spring, and AddWidgets after each step that fills a slot.
    // CheckGerman needs the language radio buttons.
    void CreateLanguages();
    void CreateButtons();
    void CreateSliders();
    void CreateLanguageChoice();
    void CreateModeChoice();
    void CreateTitleAndInfoScreen();
    void CreateGrid();
    void CreateCheckBoxes();
    void CreateTraces();
    void CreateBallsAndLauncher();
    void CreateSpring();
    void AddWidgets();
    void CreateArrowsAndDiagram();
    void CheckGerman();

private:
    template <typename T>
    T* Keep(T* object) {
        // Registration hands the object to m_Created, from which ReleaseAll deletes it. Objects
        // with another owner, such as the arrows of the diagram, must not pass through here, or
        // they would be deleted twice.
        m_World.m_Created.push_back(object);
        return object;
    }
    cButton* MakeButton(const char* baseName, float x, float y, float scale, int eventId);
    cObject2D* MakeSprite(const char* baseName, int fileKind, float x, float y, float z);
    template <typename T>
    T* MakeRadio(float x, float y, int group);
    cRadioLabel* MakeRadioLabel(const char* text, cRadioButton* radio, float x, float y);
    cCheckLabel* MakeCheckLabel(int textId, cCheckButton* check, float x, float y);
    void AddGridLine(float x1, float y1, float x2, float y2, float width, D3DCOLOR color);
    cArrow* MakeArrow(float length, D3DCOLOR color);

    cSimulation& m_World;
    IDirect3DDevice9* m_Device;
    Widgets m_Widgets;
};

cButton* SceneBuilder::MakeButton(const char* baseName, float x, float y, float scale, int eventId) {
    cButton* button = Keep(new cButton(baseName, m_Device));
    button->SetPosition(x, y, 0.0f);
    button->SetScale(scale, scale, 1.0f);
    button->m_EventId = eventId;
    return button;
}

// The sprite is registered for release but not yet drawn: the caller adds it to the viewport.
// Variants for other languages stay outside until UpdateLanguage puts them into a slot.
cObject2D* SceneBuilder::MakeSprite(const char* baseName, int fileKind, float x, float y, float z) {
    cObject2D* sprite = Keep(new cObject2D(baseName, m_Device, &g_bytesLoaded, fileKind));
    sprite->SetPosition(x, y, z);
    return sprite;
}

// The group number is stored as the event id, so the three language buttons carry 16 and the four
// mode buttons 18.
template <typename T>
T* SceneBuilder::MakeRadio(float x, float y, int group) {
    T* button = Keep(new T(".\\Graphics\\RadioButton", m_Device));
    button->SetPosition(x, y, 0.0f);
    button->m_EventId = group;
    return button;
}

// The label is given its radio button at construction, so the button has to be made first. The
// text is passed as a string because the language names are fixed and have no entry in the
// language manager.
cRadioLabel* SceneBuilder::MakeRadioLabel(const char* text, cRadioButton* radio, float x, float y) {
    cRadioLabel* label = Keep(new cRadioLabel(text, radio));
    label->SetPosition(x, y, 0.0f);
    return label;
}

// Takes a text id and looks the string up in the current language, which is German while the scene
// is being built. UpdateLanguage later replaces the text through the label's container index.
cCheckLabel* SceneBuilder::MakeCheckLabel(int textId, cCheckButton* check, float x, float y) {
    cCheckLabel* label = Keep(new cCheckLabel(m_World.m_LanguageManager->GetText(textId), check));
    label->m_TextColor = kLabelTextColor;
    label->SetPosition(x, y, 0.0f);
    return label;
}

void SceneBuilder::CreateLanguages() {
    m_World.m_LanguageManager = new cLanguageManager;
    cLanguageManager& lm = *m_World.m_LanguageManager;
    lm.AddLanguage(kGermanName);
    lm.AddLanguage(kEnglishName);
    lm.AddLanguage(kTurkishName);
    // Has to be set before the first GetText, since a manager without a language answers each
    // lookup with an empty string. The texts added below can then be read at once by the steps
    // that make the labels.
    lm.m_Language = kGerman;
    m_World.m_SpeedLabelText = lm.AddText("Geschwindigkeit", "simulation speed",
                                          "H\xEC"
                                          "z");
    m_World.m_MassLabelText = lm.AddText("Masse", "mass",
                                         "K\xFC"
                                         "tle");
    m_World.m_GridLabelText = lm.AddText("KOSY anzeigen", "show grid",
                                         "Kare Y\xFC"
                                         "zey G\xF6"
                                         "sterimi");
    m_World.m_ArrowsLabelText = lm.AddText("Vektorpfeile anzeigen", "show vector-arrows",
                                           "Vekt\xF6"
                                           "rel G\xF6"
                                           "sterim");
    m_World.m_SpringModeText = lm.AddText("Modus Feder", "spring mode",
                                          "Yay Se\xE7"
                                          "ene\xF2"
                                          "i");
    m_World.m_VentilatorModeText = lm.AddText("Modus Ventilator", "ventilator mode",
                                              "Vantilat\xF6"
                                              "r Se\xE7"
                                              "ene\xF2"
                                              "i");
    m_World.m_RestModeText = lm.AddText("Modus Zielbrelk aus Ruhe", "goal stroke from tranquillity",
                                        "Her \xCC"
                                        "ki Top Hareketsiz Se\xE7"
                                        "ene\xF2"
                                        "i");
    m_World.m_MovementModeText = lm.AddText("Modus Zielbrelk aus Bewegung", "goal stroke from movement",
                                            "\xDC"
                                            "stteki Top Hareketsiz Se\xE7"
                                            "ene\xF2"
                                            "i");
}

// The push buttons; Start, Stop, Step and Reset with their variants for the
// other languages (the English Start, Stop and Reset are the German ones).
void SceneBuilder::CreateButtons() {
    cLanguageManager& lm = *m_World.m_LanguageManager;
    Widgets& widgets = m_Widgets;
    widgets.start = MakeButton(".\\Graphics\\StartButton", 700, 600, kPanelButtonScale, kStartEvent);
    // The variant shares position, scale and event id with the German button, so after a change of
    // language the button sits in the same place and raises the same event. A change to one of
    // these values has to be made in each variant.
    cButton* startT = MakeButton(".\\Graphics\\StartButtonT", 700, 600, kPanelButtonScale, kStartEvent);
    // The same pointer stands for German and English. The language manager does not own its
    // objects and Keep registered this one once, so the double use does not lead to a double
    // delete.
    m_World.m_StartButtonEntry = lm.AddObjects(widgets.start, widgets.start, startT);
    widgets.stop = MakeButton(".\\Graphics\\StopButton", 850, 600, kPanelButtonScale, kStopEvent);
    cButton* stopT = MakeButton(".\\Graphics\\StopButtonT", 850, 600, kPanelButtonScale, kStopEvent);
    m_World.m_StopButtonEntry = lm.AddObjects(widgets.stop, widgets.stop, stopT);
    widgets.step = MakeButton(".\\Graphics\\StepButton", 700, 650, kPanelButtonScale, kStepEvent);
    cButton* stepE = MakeButton(".\\Graphics\\StepButtonE", 700, 650, kPanelButtonScale, kStepEvent);
    cButton* stepT = MakeButton(".\\Graphics\\StepButtonT", 700, 650, kPanelButtonScale, kStepEvent);
    m_World.m_StepButtonEntry = lm.AddObjects(widgets.step, stepE, stepT);
    widgets.end = MakeButton(".\\Graphics\\EndButton", 980, 730, 1.0f, kEndEvent);
    widgets.info = MakeButton(".\\Graphics\\InfoButton", 950, 5, 1.0f, kInfoEvent);
    widgets.left = MakeButton(".\\Graphics\\LeftButton", 350, 600, 1.0f, kLeftEvent);
    // Replaces the scale of 1 passed to MakeButton by half size in x and y. The z scale becomes 0
    // here, where MakeButton sets 1.
    widgets.left->SetScale(kArrowButtonScale, kArrowButtonScale, 0.0f);
    widgets.right = MakeButton(".\\Graphics\\RightButton", 410, 600, 1.0f, kRightEvent);
    widgets.right->SetScale(kArrowButtonScale, kArrowButtonScale, 0.0f);
    widgets.reset = MakeButton(".\\Graphics\\ResetButton", 850, 650, kPanelButtonScale, kResetEvent);
    cButton* resetT = MakeButton(".\\Graphics\\ResetButtonT", 850, 650, kPanelButtonScale, kResetEvent);
    m_World.m_ResetButtonEntry = lm.AddObjects(widgets.reset, widgets.reset, resetT);
}

void SceneBuilder::CreateSliders() {
    cLanguageManager& lm = *m_World.m_LanguageManager;
    Widgets& widgets = m_Widgets;
    widgets.speedLabel = Keep(new cLabel(lm.GetText(m_World.m_SpeedLabelText), g_font12));
    widgets.speedLabel->SetPosition(5, 600, 0);
    // The maximum is passed before the minimum, the reverse of the spring slider in CreateSpring,
    // which takes its smallest value first.
    widgets.speedSlider = Keep(new cSlideButton(m_Device, kSpeedMax, kSpeedMin));
    widgets.speedSlider->SetPosition(10, 624, 0);
    widgets.speedSlider->SetValue(kSpeedStart);
    widgets.massLabel = Keep(new cLabel(lm.GetText(m_World.m_MassLabelText), g_font12));
    widgets.massLabel->SetPosition(5, 680, 0);
    widgets.massSlider = Keep(new cSlideButton(m_Device, kMassMax, kMassMin));
    widgets.massSlider->SetPosition(10, 704, 0);
    widgets.massSlider->SetValue(kMassStart);
    // The mass until the first pass reads the slider.
    m_World.m_Mass = kMassStart;
}

void SceneBuilder::CreateLanguageChoice() {
    Widgets& widgets = m_Widgets;
    widgets.germanRadio = MakeRadio<cRadioButton>(700, 2, kLanguageGroup);
    widgets.germanLabel = MakeRadioLabel(kGermanName, widgets.germanRadio, 730, 2);
    widgets.englishRadio = MakeRadio<cRadioButton>(700, 34, kLanguageGroup);
    widgets.englishLabel = MakeRadioLabel(kEnglishName, widgets.englishRadio, 730, 34);
    widgets.turkishRadio = MakeRadio<cRadioButton>(820, 2, kLanguageGroup);
    widgets.turkishLabel = MakeRadioLabel(kTurkishName, widgets.turkishRadio, 850, 2);
}

// The mode choice in screen order; the indices follow the mode numbers.
void SceneBuilder::CreateModeChoice() {
    cLanguageManager& lm = *m_World.m_LanguageManager;
    Widgets& widgets = m_Widgets;
    widgets.springRadio = MakeRadio<cRadioButton>(320, 660, kModeGroup);
    widgets.springLabel = MakeRadioLabel(lm.GetText(m_World.m_SpringModeText), widgets.springRadio, 350, 659);
    // Second on the screen but third in the mode numbers. The rows lie 27 pixels apart, at 660,
    // 687, 714 and 741, while SelectMode goes by its own list of indices, so the screen order can
    // change without touching the modes.
    widgets.restRadio = MakeRadio<cRadioButton>(320, 687, kModeGroup);
    widgets.restLabel = MakeRadioLabel(lm.GetText(m_World.m_RestModeText), widgets.restRadio, 350, 686);
    widgets.movementRadio = MakeRadio<cRadioButton>(320, 714, kModeGroup);
    widgets.movementLabel = MakeRadioLabel(lm.GetText(m_World.m_MovementModeText), widgets.movementRadio, 350, 713);
    widgets.ventilatorRadio = MakeRadio<cRadioButton>(320, 741, kModeGroup);
    widgets.ventilatorLabel =
        MakeRadioLabel(lm.GetText(m_World.m_VentilatorModeText), widgets.ventilatorRadio, 350, 740);
    // The first pass reads these states in SelectMode, so the button checked here decides the mode
    // in which the program starts.
    widgets.springRadio->SetCheckedWithFrame(true);
    widgets.ventilatorRadio->SetCheckedWithFrame(false);
    widgets.restRadio->SetCheckedWithFrame(false);
    widgets.movementRadio->SetCheckedWithFrame(false);
}

void SceneBuilder::CreateTitleAndInfoScreen() {
    cLanguageManager& lm = *m_World.m_LanguageManager;
    cObject2D* title = MakeSprite(".\\Graphics\\titel", kPngKind, 0, 0, 0);
    cObject2D* titleE = MakeSprite(".\\Graphics\\titelE", kPngKind, 0, 0, 0);
    cObject2D* titleT = MakeSprite(".\\Graphics\\titelT", kPngKind, 0, 0, 0);
    m_World.m_TitleEntry = lm.AddObjects(title, titleE, titleT);
    // The German title alone enters the viewport, and its index is kept so that UpdateLanguage can
    // put another variant into the same slot.
    m_World.m_TitleIndex = m_World.mainVP->Add(title);

    cObject2D* screens[3] = {
        MakeSprite(".\\Graphics\\infoscreen1", kJpegKind, 0, 68, 0),
        MakeSprite(".\\Graphics\\infoscreen1E", kJpegKind, 0, 68, 0),
        MakeSprite(".\\Graphics\\infoscreen1T", kJpegKind, 0, 68, 0),
    };
    // All three variants are hidden, not just the one added to the viewport, so none of them
    // depends on a later exchange to be out of sight.
    for (cObject2D* screen : screens) {
        screen->m_Visible = false;
    }
    m_World.m_InfoScreenEntry = lm.AddObjects(screens[0], screens[1], screens[2]);
    m_World.m_InfoScreenIndex = m_World.mainVP->Add(screens[0]);
}

// The line ends up in three lists with different jobs: m_Created owns it, m_GridLines lets the
// check box switch it, and the viewport draws it. Its first visibility comes from m_GridShown,
// which the constructor therefore sets before CreateGrid.
void SceneBuilder::AddGridLine(float x1, float y1, float x2, float y2, float width, D3DCOLOR color) {
    cLine* line = Keep(new cLine(m_Device, width, x1, y1, x2, y2, color));
    m_World.m_GridLines.push_back(line);
    line->m_Visible = m_World.m_GridShown;
    m_World.mainVP->Add(line);
}

// The coordinate grid over the field, in 40-pixel squares from ball A's start.
void SceneBuilder::CreateGrid() {
    const float left = static_cast<float>(m_World.m_BallAStartX);
    const float top = static_cast<float>(m_World.m_BallAStartY + kGridTop);
    const float bottom = static_cast<float>(m_World.m_BallAStartY + kGridTop + kGridHeight);
    AddGridLine(left, top, left, bottom, kGridAxisWidth, kGridVerticalAxisColor);
    // Starts at 1 because the thicker axis already stands at offset 0. The last thin line is k =
    // 25 at offset 1000, since k = 26 gives 1040, which is no longer below the limit.
    for (int k = 1; kGridStep * k < kGridWidth; ++k) {
        const float x = left + static_cast<float>(kGridStep * k);
        AddGridLine(x, top, x, bottom, kGridLineWidth, kGridLineColor);
    }
    // Runs from offset 0 to 360, ten lines. Offset 400 is left to the thicker axis drawn after the
    // loop, so the two do not lie on top of each other.
    for (int k = 0; kGridStep * k < kGridHeight; ++k) {
        const float y = top + static_cast<float>(kGridStep * k);
        // The right end is a fixed screen position, while left, top and bottom are derived from
        // ball A's start. Moving the start would therefore change the length of these lines.
        AddGridLine(left, y, kGridRight, y, kGridLineWidth, kGridLineColor);
    }
    AddGridLine(left, bottom, kGridRight, bottom, kGridAxisWidth, kGridHorizontalAxisColor);
}

void SceneBuilder::CreateCheckBoxes() {
    Widgets& widgets = m_Widgets;
    // No state is set for either box here. FollowGridCheckBox compares the grid box with
    // m_GridShown on each pass and acts on a difference, and DrawPass reads the arrows box
    // directly.
    widgets.gridCheck = Keep(new cCheckButton(".\\Graphics\\CheckButton", m_Device));
    widgets.gridCheck->SetPosition(710, 690, 0);
    widgets.gridLabel = MakeCheckLabel(m_World.m_GridLabelText, widgets.gridCheck, 745, 700);
    widgets.arrowsCheck = Keep(new cCheckButton(".\\Graphics\\CheckButton", m_Device));
    widgets.arrowsCheck->SetPosition(710, 730, 0);
    widgets.arrowsLabel = MakeCheckLabel(m_World.m_ArrowsLabelText, widgets.arrowsCheck, 745, 740);
}

// Trail points in pairs (ball A's, then ball B's), then the stroboscope images.
void SceneBuilder::CreateTraces() {
    m_World.m_TrailCount = kTrailCount;
    m_World.m_GhostCount = kGhostCount;
    for (int i = 0; i < m_World.m_TrailCount; ++i) {
        // The points are laid out in a row at offsets 0, 40, 80 and so on up to 79 * 40 = 3160.
        // They are hidden, so the part of the row beyond the field is not seen.
        const float x = static_cast<float>(m_World.m_BallAStartX + kTrailSpacing * i);
        const float y = static_cast<float>(m_World.m_BallAStartY);
        // Adding one point to each trail per round keeps both lists at m_TrailCount elements,
        // which HideTraces relies on when it uses one index for both.
        for (std::vector<cObject2D*>* trail : {&m_World.m_TrailA, &m_World.m_TrailB}) {
            cObject2D* point = MakeSprite(".\\Graphics\\Point", kPngKind, x, y, 1);
            point->m_Visible = false;
            trail->push_back(point);
            m_World.mainVP->Add(point);
        }
    }
    for (int i = 0; i < m_World.m_GhostCount; ++i) {
        cObject2D* ghost = MakeSprite(".\\Graphics\\KugelTrans", kPngKind, 0, 0, 0);
        ghost->m_Visible = false;
        // The list must hold m_GhostCount elements, because SetUpFromSliders and HideTraces index
        // it up to that count without asking for its size.
        m_World.m_Ghosts.push_back(ghost);
        m_World.mainVP->Add(ghost);
    }
}

void SceneBuilder::CreateBallsAndLauncher() {
    cSimulation& world = m_World;
    // Both balls use the same picture, and their size comes from the scale that SetUpFromSliders
    // derives from the mass. Mass 2.5 gives 1.5 / 6 + 0.5 = 0.75, mass 4 gives 1.
    world.m_BallA = MakeSprite(".\\Graphics\\Kugel", kPngKind, static_cast<float>(world.m_BallAStartX),
                               static_cast<float>(world.m_BallAStartY), 1);
    world.m_BallB = MakeSprite(".\\Graphics\\Kugel", kPngKind, static_cast<float>(world.m_BallBStartX),
                               static_cast<float>(world.m_BallBStartY), 1);
    world.m_SpringWidth = kSpringWidth;
    world.m_LauncherX = kLauncherX;
    // A first value, measured with ball B's height before the mass has scaled it. The launcher,
    // the fan, the spring slider and the spring lines are placed from it; CreateArrowsAndDiagram
    // then stores the value that the passes work with.
    world.m_LauncherY = static_cast<int>(world.m_BallB->GetHeight() + world.m_BallBStartY + kLauncherBelowBallB);
    // The current length starts equal to the rest length, so the spring begins relaxed.
    world.m_SpringLength = world.m_SpringRest = kSpringRest;

    const float x = static_cast<float>(world.m_LauncherX - kLauncherOffsetX);
    const float y = static_cast<float>(world.m_LauncherY - world.m_SpringLength);
    world.m_Launcher = MakeSprite(".\\Graphics\\Abschuss", kPngKind, x, y, 1);
    // Turns about its own centre.
    world.m_Launcher->m_RotationCenter =
        D3DXVECTOR3(-world.m_Launcher->GetWidth() / 2, -world.m_Launcher->GetHeight() / 2, 0.0f);
    // FrameUpdate later changes just the rotation before updating the matrices, so the centre set
    // here serves for all aim angles.
    world.m_Launcher->UpdateMatrices();
    // The fan shares the launcher's position. That causes no overlap, because ShowModeObjects
    // shows exactly one of the two in each of the four modes.
    world.m_Fan = MakeSprite(".\\Graphics\\Vent", kPngKind, x, y, 1);
    world.m_Fan->m_AnimationRate = kFanAnimationRate;
    for (cObject* object : {static_cast<cObject*>(world.m_Launcher), static_cast<cObject*>(world.m_Fan),
                            static_cast<cObject*>(world.m_BallA), static_cast<cObject*>(world.m_BallB)}) {
        world.mainVP->Add(object);
    }
}

void SceneBuilder::CreateSpring() {
    cSimulation& world = m_World;
    const float rest = static_cast<float>(world.m_SpringRest);
    // 100 - 10 = 90, the whole units between the shortest and the relaxed spring. A change of
    // either limit carries over to the slider through this difference.
    const int range = world.m_SpringRest - static_cast<int>(kSpringMin);
    m_Widgets.springSlider = Keep(new cInvVSlideButton(m_Device, kSpringMin, rest, range));
    m_Widgets.springSlider->SetPosition(static_cast<float>(world.m_LauncherX + kSpringSliderOffsetX),
                                        static_cast<float>(world.m_LauncherY - kSpringSliderAboveBase), 0);
    m_Widgets.springSlider->SetValue(rest);
    // All six lines are created at the same point, the launcher's. They are also collected in
    // m_SpringLines so that ShowModeObjects can switch them together with the spring slider.
    for (int i = 0; i < kSpringLineCount; ++i) {
        cLine* line = Keep(new cLine(m_Device, static_cast<float>(world.m_SpringWidth), kSpringLineWidth,
                                     static_cast<float>(world.m_LauncherX), static_cast<float>(world.m_LauncherY),
                                     kSpringLineColor));
        world.m_SpringLines.push_back(line);
        world.mainVP->Add(line);
    }
}

void SceneBuilder::AddWidgets() {
    cSimulation& world = m_World;
    world.m_GUI = new cGUI;
    world.m_GUI->m_Callback = EventCallback;
    for (const WidgetRow& row : kWidgetTable) {
        // Each slot must have been filled by its builder step by now, since a forgotten one would
        // hand a null pointer to the container. The returned index is the link through which the
        // rest of the world finds the widget.
        world.*row.index = world.m_GUI->Add(row.widget(m_Widgets));
    }
}

// The arrow is deliberately not registered with Keep. Those attached to the diagram are released
// with it, and ball A's arrow is deleted by name in ReleaseAll.
cArrow* SceneBuilder::MakeArrow(float length, D3DCOLOR color) {
    auto* arrow = new cArrow(m_Device, length, kArrowWidth, color);
    GiveScreenCamera(arrow, m_World.mainVP->m_Width, m_World.mainVP->m_Height);
    return arrow;
}

// The velocity arrows and the vector diagram of ball B, drawn by the frame
// update outside both containers.
void SceneBuilder::CreateArrowsAndDiagram() {
    cSimulation& world = m_World;
    // Replaces the value from CreateBallsAndLauncher. From here on the resting height of ball B
    // and the launch tests use it, while the objects already placed keep the positions derived
    // from the first value. Moving this line ahead of CreateSpring would make the slider and the
    // spring lines start from it too.
    world.m_LauncherY = world.m_BallBStartY + kLauncherBaseBelowBallB;
    world.m_AimAngle = 0.0f;
    world.m_ArrowColor = kArrowColor;
    world.m_ComponentColor = kComponentColor;
    world.m_LaunchedColor = kLaunchedColor;
    // The colour has alpha 0 because the line is not meant to be seen. It carries ball B's
    // position and direction: DrawArrows moves it to the ball's centre and turns it, and the
    // diagram is built on it.
    world.m_DirectionLine =
        new cLine(m_Device, kDirectionLineLength, kDirectionLineWidth, kDirectionLineX, kDirectionLineY, kInvisible);
    GiveScreenCamera(world.m_DirectionLine, world.mainVP->m_Width, world.mainVP->m_Height);
    world.m_VelocityArrowA = MakeArrow(kArrowLength, world.m_ArrowColor);
    world.m_VelocityArrowB = MakeArrow(kArrowLength, world.m_ArrowColor);
    // This arrow and the next start with length 0, unlike the two velocity arrows, because they
    // show parts of ball B's velocity and there is none to split yet.
    world.m_ComponentArrow = MakeArrow(0.0f, world.m_ComponentColor);
    world.m_HorizontalArrow = MakeArrow(0.0f, world.m_ArrowColor);

    // The vector system takes over the direction line and the three arrows attached below, so
    // ReleaseAll sets those pointers to null without deleting them. Ball A's arrow is not attached
    // and stays with the world.
    world.m_VectorSystem = new cVectorSystem(world.m_DirectionLine, "", g_font12);
    world.m_VectorSystem->AttachNormalChild(world.m_VelocityArrowB, "", g_font12);
    world.m_VectorSystem->AttachAngledChild(world.m_ComponentArrow, "", g_font12);
    world.m_VectorSystem->AttachHorizontalChild(world.m_HorizontalArrow, "", g_font12);
    world.m_VectorSystem->CreateHelperLines(world.mainVP->m_Width, world.mainVP->m_Height);
}

// Matches the language set in CreateLanguages and the German variants placed in the containers.
// UpdateLanguage then finds no difference in the first pass and has nothing to exchange.
void SceneBuilder::CheckGerman() {
    m_Widgets.germanRadio->SetCheckedWithFrame(true);
    m_Widgets.englishRadio->SetCheckedWithFrame(false);
}

}  // namespace

// Builds the scene in the order that the builder's steps need, then calls Reset to bring the run
// state to its start. The viewport is created before the first step that adds an object to it, and
// the ball starts and the grid flag are set just before the grid reads them.
cSimulation::cSimulation() {
    // Set before AddWidgets installs EventCallback, so the global already refers to this world
    // when a callback can first arrive.
    g_eventWorld = this;
    // The pictures the builder loads, decoded ahead meanwhile.
    ExpectSpritePictures(WorldPictures());
    SceneBuilder builder(*this);
    builder.CreateLanguages();
    mainVP = new cViewport(g_dx ? g_dx->device : nullptr);
    mainVP->UpdateProjection();
    mainVP->UpdateView();
    builder.CreateButtons();
    builder.CreateSliders();
    builder.CreateLanguageChoice();
    builder.CreateModeChoice();
    builder.CreateTitleAndInfoScreen();
    PutBallStarts();
    m_Mode = kSpringMode;
    m_GridShown = false;
    builder.CreateGrid();
    builder.CreateCheckBoxes();
    builder.CreateTraces();
    builder.CreateBallsAndLauncher();
    builder.CreateSpring();
    builder.AddWidgets();
    builder.CreateArrowsAndDiagram();
    builder.CheckGerman();
    // Belongs to ExpectSpritePictures above and has to come after the last step that loads a
    // picture from the list.
    EndSpritePictures();
    // No mode is in force yet, so the Reset below takes none of the four mode branches. In the
    // first pass SelectMode finds the checked spring button different from m_Mode and resets
    // again, this time showing the objects of that mode.
    m_Mode = kNoMode;
    Reset();
}

// Each picture appears once, even if several objects use it, as the radio buttons and the two
// balls do. The names and kinds repeat those in the builder's calls, so a renamed picture has to
// be changed in both places. The two slider pictures have no name in the builder, whose slider
// calls pass none.
std::vector<SpritePictures> WorldPictures() {
    // In the order the builder's steps load them.
    return {
        {".\\Graphics\\StartButton", kPngKind},   {".\\Graphics\\StartButtonT", kPngKind},
        {".\\Graphics\\StopButton", kPngKind},    {".\\Graphics\\StopButtonT", kPngKind},
        {".\\Graphics\\StepButton", kPngKind},    {".\\Graphics\\StepButtonE", kPngKind},
        {".\\Graphics\\StepButtonT", kPngKind},   {".\\Graphics\\EndButton", kPngKind},
        {".\\Graphics\\InfoButton", kPngKind},    {".\\Graphics\\LeftButton", kPngKind},
        {".\\Graphics\\RightButton", kPngKind},   {".\\Graphics\\ResetButton", kPngKind},
        {".\\Graphics\\ResetButtonT", kPngKind},  {".\\Graphics\\SlideButton", kPngKind},
        {".\\Graphics\\RadioButton", kPngKind},   {".\\Graphics\\titel", kPngKind},
        {".\\Graphics\\titelE", kPngKind},        {".\\Graphics\\titelT", kPngKind},
        {".\\Graphics\\infoscreen1", kJpegKind},  {".\\Graphics\\infoscreen1E", kJpegKind},
        {".\\Graphics\\infoscreen1T", kJpegKind}, {".\\Graphics\\CheckButton", kPngKind},
        {".\\Graphics\\Point", kPngKind},         {".\\Graphics\\KugelTrans", kPngKind},
        {".\\Graphics\\Kugel", kPngKind},         {".\\Graphics\\Abschuss", kPngKind},
        {".\\Graphics\\Vent", kPngKind},          {".\\Graphics\\InvSlideButton", kPngKind},
    };
}

// Releases without writing to the log. After Teardown it finds null pointers and empty lists and
// has nothing left to delete.
cSimulation::~cSimulation() {
    ReleaseAll(false);
}

void cSimulation::Teardown() {
    ReleaseAll(true);
}

// The world's own parts in their order, each stage followed by its log line
// when asked; then every drawable and widget of the scene.
void cSimulation::ReleaseAll(bool logStages) {
    // std::endl flushes after each line, so if a release fails, the log already shows the last
    // stage that was completed.
    auto stage = [logStages](const char* line) {
        if (logStages) {
            g_log << line << std::endl;
        }
    };
    // Goes first because it owns the direction line and three of the arrows. Their pointers in the
    // world dangle from this point until they are set to null below.
    Destroy(m_VectorSystem);
    // The diagram owned these.
    m_DirectionLine = nullptr;
    m_VelocityArrowB = nullptr;
    m_ComponentArrow = nullptr;
    m_HorizontalArrow = nullptr;
    stage("VS1 freigegeben...");
    Destroy(m_VelocityArrowA);
    stage("Vec1 freigegeben...");
    // Frees the texts and the tables but not the buttons and pictures the entries point to, which
    // are still needed by the loop over m_Created.
    Destroy(m_LanguageManager);
    stage("LM freigegeben...");
    // The container goes before its widgets, which are registered in m_Created and deleted further
    // down.
    Destroy(m_GUI);
    stage("GUI freigegeben...");
    stage("mainVP...");
    // The lists hold no objects of their own: every element is in m_Created.
    m_SpringLines = {};
    m_Ghosts = {};
    m_GridLines = {};
    m_TrailB = {};
    m_TrailA = {};
    // Keep registered each object once, so one delete per element is right, even for objects that
    // appear in a language entry, a list and a container at the same time.
    for (cObject* object : m_Created) {
        delete object;
    }
    // Emptying the list is what keeps a second call from deleting the same objects again.
    m_Created = {};
    // These four pointed at sprites that the loop has just deleted.
    m_BallA = m_BallB = m_Launcher = m_Fan = nullptr;
    // Until this line the viewport's list still names the deleted objects, so nothing may be drawn
    // between the loop and here.
    Destroy(mainVP);
}
