#include "recording/run_recorder.h"

#include "drawables/line.h"
#include "drawables/sprite.h"
#include "recording/record_file.h"
#include "simulation/language_manager.h"
#include "simulation/simulation.h"
#include "simulation/world_ids.h"

namespace {

struct sOrigin {
    double x = 0.0;
    double y = 0.0;
};

// Where the grid's axes meet: the first grid line is the vertical axis, the
// last the horizontal one.
sOrigin GridOrigin(const cSimulation& world) {
    if (world.m_GridLines.empty()) {
        return {};
    }
    return {world.m_GridLines.front()->m_Start.x, world.m_GridLines.back()->m_Start.y};
}

// The ball's centre and velocity with y upwards from the grid's origin.
sBallState StateOf(cObject2D* ball, const sOrigin& origin) {
    const double centreX = ball->m_Position.x + ball->GetWidth() / 2.0;
    const double centreY = ball->m_Position.y + ball->GetHeight() / 2.0;
    return {centreX - origin.x, origin.y - centreY, ball->m_Velocity.x, -static_cast<double>(ball->m_Velocity.y)};
}

}  // namespace

sRunSetUp SetUpOf(const cSimulation& world) {
    sRunSetUp setUp;
    setUp.language = world.m_LanguageManager ? world.m_LanguageManager->m_Language : kGerman;
    setUp.mode = world.m_Mode;
    setUp.mass = world.m_Mass;
    setUp.startSpeed = world.m_StartSpeed;
    // Start makes the launch impulse twice the spring's tension; the spring
    // itself relaxes during the run.
    setUp.springTension = world.m_LaunchImpulse / 2.0;
    setUp.aimAngle = world.m_AimAngle;
    return setUp;
}

cRunRecorder::cRunRecorder(cRecordFile* file) : m_File(file) {}

void cRunRecorder::AfterPass(const cSimulation& world, double frameRate) {
    if (world.m_Resets != m_SeenResets) {
        m_SeenResets = world.m_Resets;
        FinishRun();
    }
    if (world.m_PhysicsPasses != m_SeenPhysicsPasses) {
        m_SeenPhysicsPasses = world.m_PhysicsPasses;
        AddRow(world, frameRate);
    }
    if (m_Current && world.m_Halted && !world.m_Running) {
        WritePending();
    }
}

void cRunRecorder::AddRow(const cSimulation& world, double frameRate) {
    if (!m_Current) {
        m_Current.emplace(SetUpOf(world));
        m_Time = 0.0;
        m_HeaderWritten = false;
        m_RowsWritten = 0;
    }
    m_Time += 1.0 / frameRate;
    const sOrigin origin = GridOrigin(world);
    m_Current->AddRow({m_Time, StateOf(world.m_BallA, origin), StateOf(world.m_BallB, origin)});
}

void cRunRecorder::WritePending() {
    if (!m_File || !m_Current) {
        return;
    }
    if (!m_HeaderWritten) {
        m_File->BeginRun();
        m_File->Write(m_Current->HeaderText());
        m_HeaderWritten = true;
    }
    m_File->Write(m_Current->RowsText(m_RowsWritten));
    m_RowsWritten = m_Current->Rows().size();
}

void cRunRecorder::FinishRun() {
    if (!m_Current) {
        return;
    }
    WritePending();
    m_Last = std::move(m_Current);
    m_Current.reset();
    m_Time = 0.0;
}

void cRunRecorder::Finish() {
    WritePending();
    m_File = nullptr;
}

const cRunTable* cRunRecorder::CurrentRun() const {
    return m_Current ? &*m_Current : nullptr;
}

std::string cRunRecorder::LastRunText() const {
    const std::optional<cRunTable>& run = m_Current ? m_Current : m_Last;
    if (!run) {
        return "";
    }
    return run->Text();
}
