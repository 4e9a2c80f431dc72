// The program in a real window: starts the brelk executable on the X display
// named by DISPLAY in a scratch folder with the committed picture set, checks
// that the whole client area lies on the screen with the picture's aspect,
// waits for the set-up screen and compares it with the program's headless
// set-up frame scaled linearly to the client size, clicks Start with xdotool
// at its scaled screen position, sees from two screenshots (ImageMagick's
// import) that ball A has moved, then sends the window the close request of
// its close box and checks the exit code and the last lines of Log.txt.
// Prints each check; the exit code is 0 only when all passed.
// run_under_xvfb.sh starts the display (of any size). With --panel ROWS the
// bottom ROWS of the screen are announced as taken by a panel (the root
// window's work area, as a desktop announces it), and the client area must
// lie in the rest. With --maximise a window manager (openbox) frames the
// window, which must lie on the screen frame included; it is maximised with
// wmctrl, and the whole client area must then show the headless frame scaled
// linearly to the largest size of its aspect, centred, with black bars
// around it; Start is clicked at its place in that picture, and after
// un-maximising the window has its fitted geometry again.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/codec/png_file.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kPatience = std::chrono::seconds(60);
constexpr auto kPollPause = std::chrono::milliseconds(50);

// The Start button's middle and ball A's start square, picture pixels.
constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 768;
constexpr int kStartX = 765;
constexpr int kStartY = 618;
constexpr int kBallLeft = 20;
constexpr int kBallTop = 70;
constexpr int kBallSize = 90;
constexpr int kBallRowLength = 900;

// The screen's set-up picture against the scaled headless one: a channel
// may differ by this much (rounding of the two filters), and only this
// share of the pixels by more.
constexpr int kChannelTolerance = 8;
constexpr double kMaxDifferentFraction = 0.002;

int g_failures = 0;

void Check(bool condition, const std::string& what) {
    std::printf("%s: %s\n", condition ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    if (!condition) {
        ++g_failures;
    }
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
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollPause);
    }
    return true;
}

// The mapped window titled "Brelk" under `parent` (searched depth first: a
// window manager puts it inside a frame of its own), or 0.
Window FindTitled(Display* display, Window parent) {
    Window root = 0;
    Window grandparent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, parent, &root, &grandparent, &children, &count)) {
        return 0;
    }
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
        if (!found) {
            found = FindTitled(display, children[i]);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

Window FindProgramWindow(Display* display) {
    return FindTitled(display, DefaultRootWindow(display));
}

// The top-level window that holds the window: the window manager's frame,
// or the window itself without one.
Window TopLevel(Display* display, Window window) {
    const Window root = DefaultRootWindow(display);
    for (;;) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) {
            return window;
        }
        if (children) {
            XFree(children);
        }
        if (parent == root || parent == 0) {
            return window;
        }
        window = parent;
    }
}

// The window's WM_CLASS as "name/class", empty without one.
std::string WindowClass(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) {
        return "";
    }
    std::string both = std::string(hint.res_name ? hint.res_name : "") + "/" + (hint.res_class ? hint.res_class : "");
    if (hint.res_name) {
        XFree(hint.res_name);
    }
    if (hint.res_class) {
        XFree(hint.res_class);
    }
    return both;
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

// The client area on the screen.
struct ClientArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

bool ClientGeometry(Display* display, Window window, ClientArea* client) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return false;
    }
    client->width = attributes.width;
    client->height = attributes.height;
    return ClientOrigin(display, window, &client->x, &client->y);
}

// The whole window on the screen, frame included.
bool FrameGeometry(Display* display, Window window, ClientArea* frame) {
    return ClientGeometry(display, TopLevel(display, window), frame);
}

// Where the picture is in the client area (screen coordinates): at the
// largest size of its aspect, centred; the client area itself when it has
// the picture's shape.
ClientArea PicturePlace(const ClientArea& client) {
    ClientArea place = client;
    const long wide = static_cast<long>(client.width) * kPictureHeight;
    const long tall = static_cast<long>(client.height) * kPictureWidth;
    if (wide > tall) {
        place.width = static_cast<int>((2L * kPictureWidth * client.height + kPictureHeight) / (2L * kPictureHeight));
        place.x = client.x + (client.width - place.width) / 2;
    } else if (wide < tall) {
        place.height = static_cast<int>((2L * kPictureHeight * client.width + kPictureWidth) / (2L * kPictureWidth));
        place.y = client.y + (client.height - place.height) / 2;
    }
    return place;
}

// A picture position or length in client pixels.
int ToClient(int picture, int clientSize, int pictureSize) {
    return picture * clientSize / pictureSize;
}

// A rectangle of the picture in client pixels.
struct ClientBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

ClientBox ScaledBox(const ClientArea& client, int x, int y, int width, int height) {
    return ClientBox{ToClient(x, client.width, kPictureWidth), ToClient(y, client.height, kPictureHeight),
                     ToClient(width, client.width, kPictureWidth), ToClient(height, client.height, kPictureHeight)};
}

int Channel(uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// Bilinear downscale (or upscale) with pixel centres mapped onto each other:
// target pixel (x, y) samples the source at ((x + 0.5) * sw / tw - 0.5, ...),
// clamped at the edges.
ScreenPicture ScaleLinear(const ScreenPicture& source, int width, int height) {
    ScreenPicture scaled;
    scaled.width = width;
    scaled.height = height;
    scaled.pixels.resize(static_cast<size_t>(width) * height);
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, source.width - 1);
        y = std::clamp(y, 0, source.height - 1);
        return source.pixels[static_cast<size_t>(y) * source.width + x];
    };
    for (int y = 0; y < height; ++y) {
        const double sy = (y + 0.5) * source.height / height - 0.5;
        const int y0 = static_cast<int>(std::floor(sy));
        const double fy = sy - y0;
        for (int x = 0; x < width; ++x) {
            const double sx = (x + 0.5) * source.width / width - 0.5;
            const int x0 = static_cast<int>(std::floor(sx));
            const double fx = sx - x0;
            uint32_t pixel = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const double top = Channel(at(x0, y0), shift) * (1 - fx) + Channel(at(x0 + 1, y0), shift) * fx;
                const double bottom =
                    Channel(at(x0, y0 + 1), shift) * (1 - fx) + Channel(at(x0 + 1, y0 + 1), shift) * fx;
                const int value = static_cast<int>(std::lround(top * (1 - fy) + bottom * fy));
                pixel |= static_cast<uint32_t>(value) << shift;
            }
            scaled.pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    return scaled;
}

// The share of the client area's pixels on the screen that differ from the
// expected picture by more than the tolerance in some channel.
double DifferentFraction(const ScreenPicture& screen, const ClientArea& client, const ScreenPicture& expected) {
    int different = 0;
    int largest = 0;
    for (int y = 0; y < client.height; ++y) {
        for (int x = 0; x < client.width; ++x) {
            const uint32_t seen = screen.pixels[static_cast<size_t>(client.y + y) * screen.width + client.x + x];
            const uint32_t wanted = expected.pixels[static_cast<size_t>(y) * expected.width + x];
            int difference = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                difference = std::max(difference, std::abs(Channel(seen, shift) - Channel(wanted, shift)));
            }
            largest = std::max(largest, difference);
            different += difference > kChannelTolerance ? 1 : 0;
        }
    }
    const double fraction = static_cast<double>(different) / (static_cast<double>(client.width) * client.height);
    std::printf("%d pixels (%.4f %%) differ by more than %d from the scaled headless frame; largest difference %d\n",
                different, 100.0 * fraction, kChannelTolerance, largest);
    return fraction;
}

// Pixels of the client area outside the picture's place that are not black.
int LitBarPixels(const ScreenPicture& screen, const ClientArea& client, const ClientArea& place) {
    int lit = 0;
    for (int y = client.y; y < client.y + client.height; ++y) {
        for (int x = client.x; x < client.x + client.width; ++x) {
            const bool inside = x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
            if (!inside && (screen.pixels[static_cast<size_t>(y) * screen.width + x] & 0xFFFFFFu) != 0) {
                ++lit;
            }
        }
    }
    return lit;
}

bool TakeScreenshot(const fs::path& path, ScreenPicture* screen) {
    if (!Run("import -window root " + path.string())) {
        return false;
    }
    std::string error;
    return platform::codec::ReadPngFile(path.string(), &screen->pixels, &screen->width, &screen->height, &error);
}

bool IsBallPixel(uint32_t pixel) {
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return r >= 150 && r - g >= 80 && b < 100;
}

// Ball pixels in a box of the client area.
int BallPixels(const ScreenPicture& screen, const ClientArea& client, const ClientBox& box) {
    int count = 0;
    for (int y = client.y + box.y; y < client.y + box.y + box.height && y < screen.height; ++y) {
        for (int x = client.x + box.x; x < client.x + box.x + box.width && x < screen.width; ++x) {
            count += IsBallPixel(screen.pixels[static_cast<size_t>(y) * screen.width + x]) ? 1 : 0;
        }
    }
    return count;
}

// The program's set-up frame on the scripted headless window layer.
bool HeadlessSetupFrame(const fs::path& folder, ScreenPicture* frame) {
    fs::create_directories(folder);
    fs::create_directory_symlink(BRELK_GRAPHICS_DIR, folder / "Graphics");
    std::ofstream(folder / "setup.txt") << "wait 1\nscreenshot setup.png\nclose\n";
    if (!Run("cd '" + folder.string() + "' && BRELK_SCRIPT=setup.txt '" BRELK_PROGRAM "'")) {
        return false;
    }
    std::string error;
    return platform::codec::ReadPngFile((folder / "setup.png").string(), &frame->pixels, &frame->width, &frame->height,
                                        &error);
}

pid_t StartProgram(const fs::path& folder) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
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

// Announces the screen less its bottom `rows` as the usable work area, as a
// desktop with a panel does. This connection stays open for the whole run,
// so the server keeps the property.
void AnnounceBottomPanel(Display* display, int rows, int screenWidth, int screenHeight) {
    const long area[4] = {0, 0, screenWidth, screenHeight - rows};
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
    XSync(display, False);
}

struct Options {
    int panelRows = 0;
    bool maximise = false;
};

// --panel ROWS and --maximise, in any order.
Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--panel") == 0 && i + 1 < argc) {
            options.panelRows = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--maximise") == 0) {
            options.maximise = true;
        }
    }
    return options;
}

// Starts openbox on the display and waits until it manages the screen (it
// names itself on the root window).
pid_t StartWindowManager(Display* display) {
    const pid_t child = fork();
    if (child == 0) {
        execlp("openbox", "openbox", static_cast<char*>(nullptr));
        _exit(127);
    }
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const bool running = WaitFor([&] {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool set = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                            &format, &items, &after, &data) == Success &&
                         items == 1;
        if (data) {
            XFree(data);
        }
        return set;
    });
    Check(child > 0 && running, "openbox manages the screen");
    return child;
}

std::string Geometry(const ClientArea& area) {
    return std::to_string(area.width) + " x " + std::to_string(area.height) + " at (" + std::to_string(area.x) + ", " +
           std::to_string(area.y) + ")";
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const fs::path folder = fs::temp_directory_path() / ("brelk-xvfb-program-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directory_symlink(BRELK_GRAPHICS_DIR, folder / "Graphics");

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("FAILED: no X display\n");
        return 1;
    }
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const int usableHeight = screenHeight - options.panelRows;
    if (options.panelRows > 0) {
        AnnounceBottomPanel(display, options.panelRows, screenWidth, screenHeight);
    }
    const pid_t windowManager = options.maximise ? StartWindowManager(display) : 0;
    const pid_t program = StartProgram(folder);
    Check(program > 0, "the program started");

    Window window = 0;
    Check(WaitFor([&] { return (window = FindProgramWindow(display)) != 0; }), "window \"Brelk\" mapped");
    Check(window && WindowClass(display, window) == "brelk/brelk",
          "the window class a window manager sees is the program's name (WM_CLASS \"brelk\", \"brelk\")");
    // The client area lies on the screen, above any panel, with the picture's
    // aspect; with a window manager the whole window, frame included, once
    // the program has fitted it into the frame.
    ClientArea client;
    ClientArea frame;
    auto placed = [&] {
        if (!window || !ClientGeometry(display, window, &client) || !FrameGeometry(display, window, &frame)) {
            return false;
        }
        // height / width against 768 / 1024 within half a pixel of height.
        const long aspectError = std::labs(static_cast<long>(client.height) * kPictureWidth -
                                           static_cast<long>(client.width) * kPictureHeight);
        return frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= screenWidth &&
               frame.y + frame.height <= usableHeight && client.width > 0 && client.height > 0 &&
               2 * aspectError <= kPictureWidth;
    };
    Check(WaitFor(placed),
          "the whole window lies on the screen, above any panel, its client area of the picture's aspect");
    std::printf("client area %s, window %s, on a screen of %d x %d with %d usable rows\n", Geometry(client).c_str(),
                Geometry(frame).c_str(), screenWidth, screenHeight, usableHeight);

    // The set-up screen: ball A stands at its start once loading is over.
    // The window may still be moved into its frame meanwhile: its geometry
    // is read again with every screenshot.
    ScreenPicture before;
    const fs::path beforePath = folder / "before.png";
    Check(WaitFor([&] {
              if (!placed() || !TakeScreenshot(beforePath, &before)) {
                  return false;
              }
              const ClientBox start = ScaledBox(client, kBallLeft, kBallTop, kBallSize, kBallSize);
              ClientArea again;
              return BallPixels(before, client, start) > start.width * start.height / 2 &&
                     ClientGeometry(display, window, &again) && again.x == client.x && again.y == client.y &&
                     again.width == client.width && again.height == client.height;
          }),
          "the set-up screen shows ball A at its start");
    std::printf("client area %s, window %s\n", Geometry(client).c_str(), Geometry(frame).c_str());

    ScreenPicture headless;
    Check(HeadlessSetupFrame(folder / "headless", &headless) && headless.width == kPictureWidth &&
              headless.height == kPictureHeight,
          "the headless set-up frame");
    if (headless.width == kPictureWidth && before.width == screenWidth && before.height == screenHeight) {
        const ScreenPicture expected = ScaleLinear(headless, client.width, client.height);
        Check(DifferentFraction(before, client, expected) <= kMaxDifferentFraction,
              "the screen shows the headless set-up frame scaled linearly to the client area");
    }

    // Maximised: the picture at the largest size of its aspect, centred, the
    // rest of the client area black.
    const ClientArea fitted = client;
    const ClientArea fittedFrame = frame;
    ClientArea place = client;
    char windowId[32];
    std::snprintf(windowId, sizeof windowId, "0x%lx", static_cast<unsigned long>(window));
    if (options.maximise) {
        Check(Run(std::string("wmctrl -i -r ") + windowId + " -b add,maximized_vert,maximized_horz"),
              "wmctrl maximises the window");
        Check(WaitFor([&] {
                  return ClientGeometry(display, window, &client) && client.x == 0 && client.width == screenWidth;
              }),
              "the maximised client area spans the screen's width");
        ScreenPicture maximised;
        ScreenPicture expected;
        const fs::path maximisedPath = folder / "maximised.png";
        // Waits for the window to show its new size; its geometry is read
        // again with every screenshot, and the last comparison is the one
        // reported.
        const bool shown = WaitFor([&] {
            if (!ClientGeometry(display, window, &client) || !TakeScreenshot(maximisedPath, &maximised) ||
                maximised.width != screenWidth || maximised.height != screenHeight) {
                return false;
            }
            place = PicturePlace(client);
            if (expected.width != place.width || expected.height != place.height) {
                expected = ScaleLinear(headless, place.width, place.height);
            }
            const int lit = LitBarPixels(maximised, client, place);
            if (lit != 0) {
                std::printf("%d pixels of the bars are not black\n", lit);
            }
            return lit == 0 && DifferentFraction(maximised, place, expected) <= kMaxDifferentFraction;
        });
        std::printf("maximised client area %s, picture %s\n", Geometry(client).c_str(), Geometry(place).c_str());
        Check(shown,
              "the maximised window shows the headless frame scaled linearly into the picture's place, "
              "black bars around it");
    }

    const ClientBox ballStart = ScaledBox(place, kBallLeft, kBallTop, kBallSize, kBallSize);
    const ClientBox ballRow = ScaledBox(place, kBallLeft + kBallSize, kBallTop, kBallRowLength, kBallSize);
    const int placedBallArea = ballStart.width * ballStart.height;
    const int startX = place.x + ToClient(kStartX, place.width, kPictureWidth);
    const int startY = place.y + ToClient(kStartY, place.height, kPictureHeight);
    Check(Run("xdotool mousemove --sync " + std::to_string(startX) + " " + std::to_string(startY)),
          "xdotool mousemove to Start");
    Check(Run("xdotool click 1"), "xdotool click on Start");

    // Ball A leaves its start square and is seen further right on its row.
    ScreenPicture after;
    const fs::path afterPath = folder / "after.png";
    Check(WaitFor([&] {
              return TakeScreenshot(afterPath, &after) && BallPixels(after, place, ballStart) < placedBallArea / 20 &&
                     BallPixels(after, place, ballRow) > placedBallArea / 2;
          }),
          "the second screenshot shows ball A moved to the right");

    if (options.maximise) {
        Check(Run(std::string("wmctrl -i -r ") + windowId + " -b remove,maximized_vert,maximized_horz"),
              "wmctrl restores the window");
        ClientArea restoredFrame;
        Check(WaitFor([&] {
                  return ClientGeometry(display, window, &client) && FrameGeometry(display, window, &restoredFrame) &&
                         client.width == fitted.width && client.height == fitted.height && client.x == fitted.x &&
                         client.y == fitted.y && restoredFrame.width == fittedFrame.width &&
                         restoredFrame.height == fittedFrame.height;
              }),
              "un-maximised, the window has its fitted geometry again");
        std::printf("restored client area %s, window %s\n", Geometry(client).c_str(), Geometry(restoredFrame).c_str());
    }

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
    if (windowManager > 0) {
        kill(windowManager, SIGTERM);
        waitpid(windowManager, nullptr, 0);
    }

    if (g_failures == 0) {
        fs::remove_all(folder);
    } else {
        std::printf("log:\n%s\nscreenshots kept in %s\n", log.c_str(), folder.c_str());
    }
    return g_failures == 0 ? 0 : 1;
}
