// The program in a real window: starts the brelk executable on the X display
// named by DISPLAY in a scratch folder with the committed picture set, waits
// for the set-up screen, clicks Start with xdotool at its screen position,
// sees from two screenshots (ImageMagick's import) that ball A has moved,
// then sends the window the close request of its close box and checks the
// exit code and the last lines of Log.txt. Prints each check; the exit code
// is 0 only when all passed. run_under_xvfb.sh starts the display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/png_file.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kPatience = std::chrono::seconds(60);
constexpr auto kPollPause = std::chrono::milliseconds(50);

// The Start button's middle and ball A's start square, client pixels.
constexpr int kStartX = 765;
constexpr int kStartY = 618;
constexpr int kBallLeft = 20;
constexpr int kBallTop = 70;
constexpr int kBallSize = 90;
constexpr int kBallArea = kBallSize * kBallSize;

int g_failures = 0;

void Check(bool condition, const std::string& what) {
    std::printf("%s: %s\n", condition ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    if (!condition) ++g_failures;
}

bool Run(const std::string& command) {
    std::printf("$ %s\n", command.c_str());
    std::fflush(stdout);
    return std::system(command.c_str()) == 0;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename Condition>
bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPollPause);
    }
    return true;
}

// The mapped top-level window titled "Brelk", or 0.
Window FindProgramWindow(Display* display) {
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, "Brelk") == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

// The client area's top-left corner on the screen.
bool ClientOrigin(Display* display, Window window, int* x, int* y) {
    Window child = 0;
    return XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child);
}

// What the close box does: the window manager's delete request.
void SendCloseRequest(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

struct ScreenPicture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
};

bool TakeScreenshot(const fs::path& path, ScreenPicture* screen) {
    if (!Run("import -window root " + path.string())) return false;
    std::string error;
    return platform::win32::ReadPngFile(path.string(), &screen->pixels, &screen->width, &screen->height, &error);
}

bool IsBallPixel(uint32_t pixel) {
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return r >= 150 && r - g >= 80 && b < 100;
}

// Ball pixels in the client rectangle [x0, x0 + w) x [y0, y0 + h).
int BallPixels(const ScreenPicture& screen, int originX, int originY, int x0, int y0, int w, int h) {
    int count = 0;
    for (int y = originY + y0; y < originY + y0 + h && y < screen.height; ++y) {
        for (int x = originX + x0; x < originX + x0 + w && x < screen.width; ++x) {
            count += IsBallPixel(screen.pixels[static_cast<size_t>(y) * screen.width + x]) ? 1 : 0;
        }
    }
    return count;
}

pid_t StartProgram(const fs::path& folder) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        unsetenv("BRELK_SCRIPT");
        execl(BRELK_PROGRAM, BRELK_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Waits for the program to end; its exit code, or -1.
int WaitForExit(pid_t child) {
    int status = 0;
    pid_t ended = 0;
    const bool done = WaitFor([&] { return (ended = waitpid(child, &status, WNOHANG)) != 0; });
    if (!done) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / ("brelk-xvfb-program-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directory_symlink(BRELK_GRAPHICS_DIR, folder / "Graphics");

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("FAILED: no X display\n");
        return 1;
    }
    const pid_t program = StartProgram(folder);
    Check(program > 0, "the program started");

    Window window = 0;
    Check(WaitFor([&] { return (window = FindProgramWindow(display)) != 0; }), "window \"Brelk\" mapped");
    int originX = 0;
    int originY = 0;
    Check(window && ClientOrigin(display, window, &originX, &originY), "client origin on the screen");
    std::printf("client area at (%d, %d)\n", originX, originY);

    // The set-up screen: ball A stands at its start once loading is over.
    ScreenPicture before;
    const fs::path beforePath = folder / "before.png";
    Check(WaitFor([&] {
              return TakeScreenshot(beforePath, &before) &&
                     BallPixels(before, originX, originY, kBallLeft, kBallTop, kBallSize, kBallSize) >
                         kBallArea / 2;
          }),
          "the set-up screen shows ball A at its start");

    Check(Run("xdotool mousemove --sync " + std::to_string(originX + kStartX) + " " +
              std::to_string(originY + kStartY)),
          "xdotool mousemove to Start");
    Check(Run("xdotool click 1"), "xdotool click on Start");

    // Ball A leaves its start square and is seen further right on its row.
    ScreenPicture after;
    const fs::path afterPath = folder / "after.png";
    Check(WaitFor([&] {
              return TakeScreenshot(afterPath, &after) &&
                     BallPixels(after, originX, originY, kBallLeft, kBallTop, kBallSize, kBallSize) <
                         kBallArea / 20 &&
                     BallPixels(after, originX, originY, kBallLeft + kBallSize, kBallTop, 900, kBallSize) >
                         kBallArea / 2;
          }),
          "the second screenshot shows ball A moved to the right");

    SendCloseRequest(display, window);
    const int exitCode = WaitForExit(program);
    Check(exitCode == 0, "exit code " + std::to_string(exitCode) + " after the close request");

    const std::string log = ReadFile(folder / "Log.txt");
    Check(log.rfind("...und los gehts...\r\n", 0) == 0, "Log.txt begins with the first start-up line");
    Check(EndsWith(log,
                   "Undulation beendet...\r\nRestlichen Speicher freigegeben...\r\nDirectX beendet...FERTIG!\r\n"
                   "Fehler bei DestroyWindows 1400\r\n+ Unregistered Class\r\n"),
          "Log.txt ends with the close box's shutdown lines");
    XCloseDisplay(display);

    if (g_failures == 0) {
        fs::remove_all(folder);
    } else {
        std::printf("log:\n%s\nscreenshots kept in %s\n", log.c_str(), folder.c_str());
    }
    return g_failures == 0 ? 0 : 1;
}
