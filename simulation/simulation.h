// The world: the whole experiment screen. It owns the widget container, the
// language manager, every drawable of the scene and the state of the
// experiment: the chosen mode, whether a run is on, the launch angle, the mass,
// the speeds and the layout numbers the positions are computed from.
//
// Ball A is the upper ball, the target, starting at the top left; ball B is
// the lower ball that the launcher or the fan sends upwards. Positions are
// pixels of the 1024 x 768 picture, y downwards; velocities are pixels per
// second (upwards is negative y); angles are radians from the vertical.
#pragma once

#include <cstdint>
#include <vector>

#include <d3d9.h>

class cObject;
class cGUI;
class cViewport;
class cLanguageManager;
class cObject2D;
class cLine;
class cArrow;
class cButton;
class cVectorSystem;
struct SpritePictures;

// Why the run last halted; None while it runs and after a reset.
enum class eHaltReason {
    None,
    Hit,          // the balls touched
    ReachedPath,  // ball B rose to the height of ball A's path
    LeftField,    // ball B left the field to the right
    Stop,         // the Stop button
    StepEnd,      // a single step ran out
};

// The fan's frame animation rate in frames per second: it turns from its
// construction on, and again whenever it blows after a stop.
inline constexpr int kFanAnimationRate = 24;

// Where the balls start, in pixels: ball A at the top left, ball B straight
// below it. The constructor builds the grid and the trail points from ball A's
// start, and every reset puts both balls back there.
inline constexpr int kBallAStartX = 20;
inline constexpr int kBallAStartY = 70;
inline constexpr int kBallBStartX = 20;
inline constexpr int kBallBStartY = 370;

// The sprites the world's construction loads, in its order: their frame files
// are decoded ahead while it builds.
std::vector<SpritePictures> WorldPictures();

// The widget container's callback: hands widget events to g_eventWorld.
void EventCallback(int eventId, int param);

class cSimulation {
public:
    // Builds the whole screen and resets the experiment.
    cSimulation();
    cSimulation(const cSimulation&) = delete;
    cSimulation& operator=(const cSimulation&) = delete;
    // Releases whatever Teardown has not released yet.
    ~cSimulation();

    // Puts both balls back to their start, clears every trace and shows the
    // objects of the current mode.
    void Reset();
    // One rendered pass: mode, language and grid, set-up, physics, drawing.
    void FrameUpdate();
    // The contact test of the two balls' circular pictures.
    bool BallsTouch(cObject2D* ballA, cObject2D* ballB);
    // Places the six spring lines from the spring length and the aim angle.
    void LayoutSpring();
    // Exchanges every language-dependent text and object when another
    // language radio button is checked.
    void UpdateLanguage();
    // The push buttons' events (Start, Stop, Step, Left, Right, End, Reset, Info).
    void OnEvent(int eventId);
    // Releases what the world owns, with a log line after each stage.
    void Teardown();

    // The parts the world owns, made by the constructor and released by
    // Teardown: the widget container, the languages, the scene layer and the
    // drawables the passes move and draw.
    cGUI* m_GUI = nullptr;
    cLanguageManager* m_LanguageManager = nullptr;
    cViewport* mainVP = nullptr;
    cObject2D* m_BallA = nullptr;
    cObject2D* m_BallB = nullptr;
    cObject2D* m_Launcher = nullptr;
    cObject2D* m_Fan = nullptr;
    cVectorSystem* m_VectorSystem = nullptr;
    cLine* m_DirectionLine = nullptr;  // owned by the diagram
    cArrow* m_VelocityArrowA = nullptr;
    cArrow* m_VelocityArrowB = nullptr;  // owned by the diagram
    // The two component arrows of the diagram, owned by it.
    cArrow* m_ComponentArrow = nullptr;
    cArrow* m_HorizontalArrow = nullptr;
    // The widgets, sprites and lines of the scene and the language variants:
    // created once, released together after Teardown's stages.
    std::vector<cObject*> m_Created;

    // Where the constructor put the language-dependent parts: the language
    // manager's text and object entries, and the scene layer's indices of the
    // title and the info screen; the language switch exchanges them.
    int m_SpeedLabelText = 0;
    int m_MassLabelText = 0;
    int m_GridLabelText = 0;
    int m_ArrowsLabelText = 0;
    int m_SpringModeText = 0;
    int m_VentilatorModeText = 0;
    int m_RestModeText = 0;
    int m_MovementModeText = 0;
    int m_StartButtonEntry = 0;
    int m_StopButtonEntry = 0;
    int m_StepButtonEntry = 0;
    int m_ResetButtonEntry = 0;
    int m_TitleEntry = 0;
    int m_InfoScreenEntry = 0;
    int m_TitleIndex = 0;
    int m_InfoScreenIndex = 0;

    // The widgets' container indices, written once by the constructor in
    // container order (the widget table of simulation.cpp); the passes read
    // the widgets' states through them.
    int m_StartButtonIndex = 0;
    int m_StopButtonIndex = 0;
    int m_StepButtonIndex = 0;
    int m_EndButtonIndex = 0;
    int m_SpeedSliderIndex = 0;
    int m_SpeedLabelIndex = 0;
    int m_InfoButtonIndex = 0;
    int m_MassSliderIndex = 0;
    int m_MassLabelIndex = 0;
    int m_LeftButtonIndex = 0;
    int m_RightButtonIndex = 0;
    int m_ResetButtonIndex = 0;
    int m_EnglishRadioIndex = 0;
    int m_GermanRadioIndex = 0;
    int m_TurkishRadioIndex = 0;
    int m_EnglishLabelIndex = 0;
    int m_GermanLabelIndex = 0;
    int m_TurkishLabelIndex = 0;
    int m_GridCheckIndex = 0;
    int m_GridLabelIndex = 0;
    int m_ArrowsLabelIndex = 0;
    int m_ArrowsCheckIndex = 0;
    int m_SpringModeRadioIndex = 0;
    int m_SpringModeLabelIndex = 0;
    int m_VentilatorModeRadioIndex = 0;
    int m_VentilatorModeLabelIndex = 0;
    int m_RestModeRadioIndex = 0;
    int m_RestModeLabelIndex = 0;
    int m_MovementModeRadioIndex = 0;
    int m_MovementModeLabelIndex = 0;
    int m_SpringSliderIndex = 0;

    // The layout the positions are computed from: set by the constructor (the
    // balls' starts by every reset too), the spring and the aim changed by the
    // set-up's slider and the Left and Right events.
    int m_BallAStartX = 0;
    int m_BallAStartY = 0;
    int m_BallBStartX = 0;
    int m_BallBStartY = 0;
    int m_LauncherX = 0;
    int m_LauncherY = 0;
    int m_SpringLength = 0;
    int m_SpringRest = 0;
    int m_SpringWidth = 0;
    float m_AimAngle = 0.0f;
    D3DCOLOR m_ArrowColor = 0;
    D3DCOLOR m_ComponentColor = 0;
    D3DCOLOR m_LaunchedColor = 0;

    // The run: the chosen experiment and its values, written by the events
    // and the passes.
    // One of the four modes of world_ids.h; kNoMode from the end of
    // construction until the first pass selects a mode.
    int m_Mode = 0;
    float m_StartSpeed = 0.0f;
    float m_Mass = 0.0f;
    float m_LaunchImpulse = 0.0f;
    int m_StepFrames = 0;
    bool m_Running = false;
    bool m_Stepping = false;
    bool m_InfoShown = false;
    bool m_Halted = false;
    bool m_Launched = false;
    bool m_GridShown = false;
    // Counted for observers outside the world, which read them after a pass
    // and never change them: the passes in which the physics advanced and the
    // resets, each since construction.
    int64_t m_PhysicsPasses = 0;
    int64_t m_Resets = 0;
    // Why the run last halted, for the same observers; None again at Start,
    // Step and every reset.
    eHaltReason m_HaltReason = eHaltReason::None;

    // The traces of a run: trail points and stroboscope images, reused in a
    // ring, made by the constructor, placed by the running passes and hidden
    // and started afresh by the reset.
    float m_TrailALastX = 0.0f;
    float m_TrailALastY = 0.0f;
    float m_TrailBLastX = 0.0f;
    float m_TrailBLastY = 0.0f;
    std::vector<cObject2D*> m_TrailA;
    std::vector<cObject2D*> m_TrailB;
    int m_TrailANext = 0;
    int m_TrailBNext = 0;
    int m_TrailCount = 0;
    std::vector<cObject2D*> m_Ghosts;
    int m_GhostNext = 0;
    int m_GhostCount = 0;
    double m_GhostTimer = 0.0;
    // The grid and the spring's lines, made by the constructor.
    std::vector<cLine*> m_GridLines;
    std::vector<cLine*> m_SpringLines;

private:
    // Releases every object still held, nothing twice; with a log line after
    // each of Teardown's stages when asked.
    void ReleaseAll(bool logStages);

    // The steps of a pass.
    void SelectMode();
    void FollowGridCheckBox();
    void SetUpFromSliders();
    void TestEndConditions();
    void AdvancePhysics();
    void LaunchFromSpring(bool addToSpeed);
    void PushWithFan();
    void DrawPass();
    void DrawArrows();
    void StopRun(eHaltReason reason);
    // The trace steps of a running pass.
    void PlaceTrailPointA();
    void PlaceTrailPointB();
    void PlaceGhostPair();
    void CentreOn(cObject2D* point, cObject2D* ball);
    // Modes and reset.
    void PutBallStarts();
    float LauncherColumn() const;
    void PlaceOverLauncher(cObject2D* ball);
    void ShowModeObjects(bool launcher, bool fan, bool springParts);
    void HideTraces();
    // Events.
    bool CanAim() const;
    void TurnLeft();
    void TurnRight();
    std::vector<int> InfoScreenWidgets() const;
    void EnterInfoScreen();
    void LeaveInfoScreen();
};
