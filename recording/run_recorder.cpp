#include "recording/run_recorder.h"

#include <cmath>

#include "drawables/line.h"
#include "drawables/sprite.h"
#include "recording/record_file.h"
#include "simulation/language_manager.h"
#include "simulation/simulation.h"
#include "simulation/world_ids.h"

namespace {

// A pass this close to a multiple of the interval counts as at it: the pass
// times are sums of the passes' steps, which round.
constexpr double kTimeSlack = 1e-9;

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
    // Screen y grows downwards, so the subtraction is turned round: a centre at 300 with the axis
    // at 400 gives 100. The y velocity changes sign for the same reason.
    return {centreX - origin.x, origin.y - centreY, ball->m_Velocity.x, -static_cast<double>(ball->m_Velocity.y)};
}

std::optional<eRunEnd> EndOf(eHaltReason reason) {
    switch (reason) {
        case eHaltReason::Hit:
            return eRunEnd::Hit;
        case eHaltReason::ReachedPath:
            return eRunEnd::ReachedPath;
        case eHaltReason::LeftField:
            return eRunEnd::LeftField;
        case eHaltReason::Stop:
            return eRunEnd::Stop;
        case eHaltReason::StepEnd:
            return eRunEnd::StepEnd;
        case eHaltReason::None:
            return std::nullopt;
    }
    return std::nullopt;
}

// After these the run cannot go on: Start would halt it again at once.
bool EndsForGood(eRunEnd end) {
    return end == eRunEnd::Hit || end == eRunEnd::ReachedPath || end == eRunEnd::LeftField;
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
    setUp.fanWidth = world.m_Fan ? world.m_Fan->GetWidth() : 0.0;
    return setUp;
}

sRunRow RowOf(const cSimulation& world, double time) {
    const sOrigin origin = GridOrigin(world);
    return {time, StateOf(world.m_BallA, origin), StateOf(world.m_BallB, origin)};
}

cRunRecorder::cRunRecorder(cRecordFile* file, const sRecordOptions& options) : m_File(file), m_Options(options) {}

void cRunRecorder::AfterPass(const cSimulation& world, double frameRate) {
    if (world.m_Resets != m_SeenResets) {
        m_SeenResets = world.m_Resets;
        EndRun(eRunEnd::Reset);
        m_Run.reset();
    }
    if (world.m_PhysicsPasses != m_SeenPhysicsPasses) {
        m_SeenPhysicsPasses = world.m_PhysicsPasses;
        if (!m_Run || m_Run->ended) {
            BeginRun(world);
        }
        AdvanceRun(world, frameRate);
    } else if (!m_Run && !world.m_Running && !world.m_Halted) {
        // The set-up as it stands: the state a run starts from.
        m_SetUpRow = RowOf(world, 0.0);
    }
    FollowHalt(world);
    if (m_File) {
        m_File->FlushIfDue();
    }
}

void cRunRecorder::BeginRun(const cSimulation& world) {
    m_Run.emplace();
    m_Run->setUp = SetUpOf(world);
    m_Run->format = TableFormat(m_Run->setUp.language, m_Options.interval);
    m_Run->nextRowTime = m_Options.interval;
    if (m_Options.keepTables) {
        m_Table.emplace(m_Run->setUp, m_Run->format);
    }
    if (m_File) {
        m_File->BeginRun();
        m_File->Write(HeaderText(m_Run->setUp, m_Run->format));
    }
    WriteRow(m_SetUpRow);
}

void cRunRecorder::AdvanceRun(const cSimulation& world, double frameRate) {
    sRun& run = *m_Run;
    run.time += 1.0 / frameRate;
    const sRunRow row = RowOf(world, run.time);
    const bool launchedNow = world.m_Launched && !run.launched;
    run.launched = world.m_Launched;
    const double interval = m_Options.interval;
    const bool due = run.time >= run.nextRowTime - kTimeSlack;
    if (due && interval > 0.0) {
        // The next multiple after this pass: a pass longer than the interval
        // gives one row, not one per multiple it passed.
        run.nextRowTime = (std::floor((run.time + kTimeSlack) / interval) + 1.0) * interval;
    }
    if (due || launchedNow) {
        WriteRow(row);
        return;
    }
    run.lastRow = row;
    run.lastRowWritten = false;
}

void cRunRecorder::FollowHalt(const cSimulation& world) {
    if (!m_Run || m_Run->ended) {
        return;
    }
    if (world.m_Running || !world.m_Halted) {
        m_Run->halted.reset();
        return;
    }
    if (m_Run->halted) {
        return;
    }
    // The pass before the halt is the last of this stretch of the run.
    WriteLastRow();
    m_Run->halted = EndOf(world.m_HaltReason).value_or(eRunEnd::Stop);
    if (EndsForGood(*m_Run->halted)) {
        EndRun(*m_Run->halted);
    }
    if (m_File) {
        m_File->Flush();
    }
}

void cRunRecorder::WriteRow(const sRunRow& row) {
    ++m_RowCount;
    if (m_File) {
        m_File->Write(RowText(row, m_Run->format));
    }
    if (m_Table) {
        m_Table->AddRow(row);
    }
    m_Run->lastRowWritten = true;
}

void cRunRecorder::WriteLastRow() {
    if (!m_Run->lastRowWritten) {
        WriteRow(m_Run->lastRow);
    }
}

void cRunRecorder::EndRun(eRunEnd ending) {
    if (!m_Run || m_Run->ended) {
        return;
    }
    WriteLastRow();
    const eRunEnd end = m_Run->halted.value_or(ending);
    m_Run->ended = end;
    const sRunEndLine line{end, m_Run->time};
    if (m_File) {
        m_File->Write(EndText(line, m_Run->setUp.language, m_Run->format));
        m_File->Flush();
    }
    if (m_Table) {
        m_Table->End(line);
    }
}

void cRunRecorder::Finish() {
    EndRun(eRunEnd::ProgramEnd);
    if (m_File) {
        m_File->Flush();
    }
    m_File = nullptr;
}

std::optional<sRunStatus> cRunRecorder::Status() const {
    if (!m_Run) {
        return std::nullopt;
    }
    sRunStatus status;
    status.setUp = m_Run->setUp;
    status.time = m_Run->time;
    status.ended = m_Run->ended ? m_Run->ended : m_Run->halted;
    return status;
}

std::string cRunRecorder::LastRunText() const {
    return m_Table ? m_Table->Text() : std::string();
}
