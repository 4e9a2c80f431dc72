// The program's own rendered passes as workloads of the renderer benchmark:
// one world each, brought on the benchmark's device into the set-up screen,
// a run in flight with the velocity arrows and the vector diagram on, and the
// info screen, by the headless program's harness
// (tools/harness/headless_program.h). A frame is one RenderPass at so high a
// pass rate that the scene stands still.
#pragma once

#include <string>
#include <vector>

#include "bench/workloads.h"
#include "tools/harness/headless_program.h"

class cDirectX;
class cSimulation;

class ProgramPasses {
public:
    // Reads the picture set through a scratch folder holding it as .\Graphics;
    // the wrapper's device must be the capture device.
    ProgramPasses(cDirectX* wrapper, const std::string& graphicsFolder);
    ~ProgramPasses();
    ProgramPasses(const ProgramPasses&) = delete;
    ProgramPasses& operator=(const ProgramPasses&) = delete;

    const std::vector<Workload>& All() const { return m_Workloads; }
    // False when a world did not reach its state; its workload is then missing.
    bool Complete() const { return m_Complete; }

private:
    cSimulation* NewWorld();

    ProgramFolder m_Folder;
    std::vector<cSimulation*> m_Worlds;
    std::vector<Workload> m_Workloads;
    bool m_Complete = true;
};
