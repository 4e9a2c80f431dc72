/*
 * Runs a child process with two pipes as its standard input and output and talks to it in lines of
 * text, one answer line per command. Start has to succeed before Frames or Picture, because Ask
 * uses both streams unchecked. Pixels do not come through the pipe: the child is told a path, and
 * the picture is read back from that file.
 */
#include "bench/gl_peer_client.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

constexpr size_t kAnswerLength = 4096;

// The parent's environment with llvmpipe forced (a machine with a GPU would
// otherwise give the peer that) and, for one thread, LP_NUM_THREADS=0.
std::vector<std::string> PeerEnvironment(bool singleThread) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Inherited settings are dropped even when no thread count is added below, so
        // LP_NUM_THREADS=4 in the parent's environment does not reach a peer meant to run with
        // default threads.
        if (text.rfind("LP_NUM_THREADS=", 0) == 0 || text.rfind("LIBGL_ALWAYS_SOFTWARE=", 0) == 0 ||
            text.rfind("GALLIUM_DRIVER=", 0) == 0) {
            continue;
        }
        entries.push_back(text);
    }
    entries.push_back("LIBGL_ALWAYS_SOFTWARE=1");
    entries.push_back("GALLIUM_DRIVER=llvmpipe");
    if (singleThread) {
        entries.push_back("LP_NUM_THREADS=0");
    }
    return entries;
}

}  // namespace

GlPeer::~GlPeer() {
    if (m_ToChild) {
        std::fputs("quit\n", m_ToChild);
        std::fclose(m_ToChild);
    }
    if (m_FromChild) {
        std::fclose(m_FromChild);
    }
    // waitpid blocks until the child exits, so this comes after the quit line and the closing of
    // both streams.
    if (m_Child > 0) {
        int status = 0;
        waitpid(m_Child, &status, 0);
    }
}

bool GlPeer::Start(const std::string& program, const std::string& sceneFile, bool singleThread, std::string* renderer,
                   std::string* error) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0) {
        *error = "no pipe";
        return false;
    }
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        *error = "no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    // A child that kept the write end of its own input would not see end of file there.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::vector<std::string> environment = PeerEnvironment(singleThread);
    std::vector<char*> envp;
    // The pointers lead into the strings of environment, which must stay unchanged until the
    // spawn.
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string programCopy = program;
    std::string sceneCopy = sceneFile;
    char* argv[] = {programCopy.data(), sceneCopy.data(), nullptr};
    // posix_spawn returns the error number itself, hence strerror(spawned) below.
    const int spawned = posix_spawn(&m_Child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    // With this write end still open here, fgets would wait forever on a child that has died.
    close(fromChild[1]);
    if (spawned != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        m_Child = -1;
        *error = "cannot start " + program + ": " + std::strerror(spawned);
        return false;
    }
    m_ToChild = fdopen(toChild[1], "w");
    m_FromChild = fdopen(fromChild[0], "r");
    std::string answer;
    // The empty line sends nothing and only waits for the child's greeting: "ready X" gives the
    // renderer "X", other text becomes the error.
    if (!m_ToChild || !m_FromChild || !Ask("", &answer) || answer.rfind("ready ", 0) != 0) {
        *error = answer.empty() ? "the peer ended without an answer" : answer;
        return false;
    }
    *renderer = answer.substr(6);
    return true;
}

// Sends one command line (none when empty) and reads the answer line.
bool GlPeer::Ask(const std::string& line, std::string* answer) {
    answer->clear();
    if (!line.empty()) {
        // Without the flush the command could stay in the buffer while both sides wait.
        if (std::fputs((line + "\n").c_str(), m_ToChild) < 0 || std::fflush(m_ToChild) != 0) {
            return false;
        }
    }
    char buffer[kAnswerLength];
    if (!std::fgets(buffer, sizeof buffer, m_FromChild)) {
        return false;
    }
    *answer = buffer;
    while (!answer->empty() && (answer->back() == '\n' || answer->back() == '\r')) {
        answer->pop_back();
    }
    return true;
}

double GlPeer::Frames(const std::string& workload, int frames, double* cpu) {
    std::string answer;
    if (!Ask("frames " + workload + " " + std::to_string(frames), &answer)) {
        return -1.0;
    }
    char* end = nullptr;
    // For "0.016 0.120", the first strtod stops at the space and the second reads on from there;
    // either number missing gives -1.
    const double seconds = std::strtod(answer.c_str(), &end);
    if (end == answer.c_str()) {
        return -1.0;
    }
    char* cpuEnd = nullptr;
    *cpu = std::strtod(end, &cpuEnd);
    return cpuEnd != end ? seconds : -1.0;
}

std::vector<uint32_t> GlPeer::Picture(const std::string& workload, const std::string& path, size_t pixelCount) {
    std::string answer;
    if (!Ask("save " + workload + " " + path, &answer) || answer != "ok") {
        return {};
    }
    std::vector<uint32_t> pixels(pixelCount);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return {};
    }
    // Counts whole four-byte pixels, so a file cut short is rejected below.
    const size_t read = std::fread(pixels.data(), 4, pixelCount, f);
    std::fclose(f);
    if (read != pixelCount) {
        return {};
    }
    return pixels;
}
