// The OpenGL peer of the side-by-side benchmark: replays the captured frames
// of a scene file through Mesa's llvmpipe, offscreen on an EGL surfaceless
// display, into a 1024 x 768 framebuffer. The benchmark starts it as a child
// process (LP_NUM_THREADS chooses llvmpipe's threads) and talks to it one
// line at a time on stdin and stdout:
//   frames <workload> <n>   draws n frames, each finished with glFinish;
//                           answers with the seconds they took and the
//                           processor seconds of all the peer's threads
//   save <workload> <path>  draws one frame and writes its pixels to path as
//                           0xAARRGGBB values, rows from the top; answers "ok"
//   quit
// The first line it writes is "ready <renderer>" or "error <reason>".
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/process_time.h"
#include "bench/scene_file.h"

namespace {

// The half-pixel shift is multiplied by w so that the later division by w leaves it the same size
// at every depth. For depth, z = 0 becomes -w and z = w becomes w, the range OpenGL clips to.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 texCoord;
uniform vec2 halfPixel;
out vec4 diffuse;
out vec2 uv;
void main() {
    // Direct3D 9 puts pixel centres at integer coordinates, OpenGL half a
    // pixel further on; Direct3D's depth runs from 0 to w. The picture is
    // drawn upside down, so that rows count from the top as in Direct3D and
    // the fill rule's top edges are the same edges.
    gl_Position = vec4(position.x + position.w * halfPixel.x, -position.y + position.w * halfPixel.y,
                       2.0 * position.z - position.w, position.w);
    diffuse = color;
    uv = texCoord;
}
)";

// The program's texture stage: colour = texture x diffuse, alpha = texture;
// without a texture the diffuse colour and alpha.
const char* const kFragmentShader = R"(#version 330 core
in vec4 diffuse;
in vec2 uv;
uniform sampler2D picture;
uniform bool textured;
out vec4 fragment;
void main() {
    if (textured) {
        vec4 texel = texture(picture, uv);
        fragment = vec4(texel.rgb * diffuse.rgb, texel.a);
    } else {
        fragment = diffuse;
    }
}
)";

// The table is indexed by the D3DBLEND number, which starts at 1: 5 gives GL_SRC_ALPHA and 6
// GL_ONE_MINUS_SRC_ALPHA. Entry 0 is a filler, and numbers past the end give GL_ONE.
GLenum BlendFactor(uint32_t d3dBlend) {
    static const GLenum kFactors[] = {GL_ONE,
                                      GL_ZERO,
                                      GL_ONE,
                                      GL_SRC_COLOR,
                                      GL_ONE_MINUS_SRC_COLOR,
                                      GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_ALPHA,
                                      GL_DST_ALPHA,
                                      GL_ONE_MINUS_DST_ALPHA,
                                      GL_DST_COLOR,
                                      GL_ONE_MINUS_DST_COLOR};
    return d3dBlend < sizeof kFactors / sizeof kFactors[0] ? kFactors[d3dBlend] : GL_ONE;
}

// Returns the shader even when compiling fails; the failure shows only as text in error, which
// Start checks after linking.
GLuint Compile(GLenum type, const char* source, std::string* error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        *error = log;
    }
    return shader;
}

// Start must succeed before the other public methods are used, because they rely on the context,
// framebuffer, buffers and program it leaves bound. The context is current only on the thread that
// called Start.
class Peer {
public:
    bool Start(const scene::File& file, std::string* error);
    // Wall and processor seconds of the frames.
    std::pair<double, double> DrawFrames(const scene::Workload& workload, int frames);
    bool Save(const scene::Workload& workload, const std::string& path);
    std::string Renderer() const { return reinterpret_cast<const char*>(glGetString(GL_RENDERER)); }

private:
    bool StartDisplay(std::string* error);
    void DrawFrame(const scene::Workload& workload);

    // Borrowed, not owned: the scene file must outlive the peer.
    const scene::File* m_File = nullptr;
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    GLuint m_Program = 0;
    GLint m_HalfPixel = -1;
    GLint m_Textured = -1;
    // Same order as the file's textures, so a command's texture index selects its name directly.
    std::vector<GLuint> m_Textures;
};

bool Peer::StartDisplay(std::string* error) {
    // The function belongs to an extension, so it is looked up at run time and may be absent.
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
        *error = "no eglGetPlatformDisplayEXT";
        return false;
    }
    // This platform needs no window system, which lets the peer run without a screen.
    m_Display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, nullptr, nullptr)) {
        *error = "no surfaceless EGL display";
        return false;
    }
    // Must precede eglCreateContext, as EGL otherwise creates an OpenGL ES context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        *error = "no desktop OpenGL";
        return false;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig can succeed and still match nothing, hence the check of the count.
    if (!eglChooseConfig(m_Display, configAttributes, &config, 1, &configs) || configs < 1) {
        *error = "no EGL config";
        return false;
    }
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    m_Context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT, contextAttributes);
    // No surface is attached; drawing goes to the framebuffer object that Start creates.
    if (m_Context == EGL_NO_CONTEXT || !eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context)) {
        *error = "no OpenGL 3.3 context";
        return false;
    }
    return true;
}

bool Peer::Start(const scene::File& file, std::string* error) {
    m_File = &file;
    if (!StartDisplay(error)) {
        return false;
    }
    GLuint target = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    // The null pointer allocates storage without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, file.width, file.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // Stays bound from here on, so DrawFrame and Save need not bind it.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        *error = "incomplete framebuffer";
        return false;
    }

    for (const scene::Texture& texture : file.textures) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     texture.texels.data());
        // Only level 0 is loaded. With the default maximum level the texture would count as
        // incomplete under a mipmap filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        m_Textures.push_back(name);
    }

    GLuint array = 0;
    glGenVertexArrays(1, &array);
    // The core profile refuses to draw without a bound vertex array, which also remembers the
    // attribute layout set below.
    glBindVertexArray(array);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // All workloads share this one buffer, and each draw picks its range with first and count.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(file.vertices.size() * sizeof(scene::Vertex)), file.vertices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(scene::Vertex);
    glEnableVertexAttribArray(0);
    // Attribute numbers match the layout locations in the vertex shader. Four floats are read from
    // x on, so x, y, z and w must lie next to each other.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(scene::Vertex, x)));
    glEnableVertexAttribArray(1);
    // 0xAARRGGBB in memory is B, G, R, A: the BGRA attribute order.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(scene::Vertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(scene::Vertex, u)));

    std::string shaderError;
    m_Program = glCreateProgram();
    glAttachShader(m_Program, Compile(GL_VERTEX_SHADER, kVertexShader, &shaderError));
    glAttachShader(m_Program, Compile(GL_FRAGMENT_SHADER, kFragmentShader, &shaderError));
    glLinkProgram(m_Program);
    GLint linked = 0;
    glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
    // Both compiles write to the same string, so one test covers them; the link status catches a
    // mismatch between two shaders that compile.
    if (!shaderError.empty() || !linked) {
        *error = "shaders: " + shaderError;
        return false;
    }
    glUseProgram(m_Program);
    // The active texture unit is never changed, so each glBindTexture reaches this sampler through
    // unit 0.
    glUniform1i(glGetUniformLocation(m_Program, "picture"), 0);
    m_HalfPixel = glGetUniformLocation(m_Program, "halfPixel");
    m_Textured = glGetUniformLocation(m_Program, "textured");
    glDisable(GL_DEPTH_TEST);
    // Turning the picture upside down reverses the winding of every triangle; without culling that
    // makes no difference.
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    // glGetError also reports errors raised earlier in the set-up. The comma expression stores the
    // message and yields false.
    return glGetError() == GL_NO_ERROR || (*error = "OpenGL error during set-up", false);
}

// Replays the commands in order. Each one carries its own viewport, and each draw sets its
// blending again, so nothing depends on what the previous frame left.
void Peer::DrawFrame(const scene::Workload& workload) {
    for (const scene::Command& c : workload.commands) {
        // Both viewport and scissor: Direct3D limits clears and pixels to the viewport.
        glViewport(c.viewportX, c.viewportY, c.viewportWidth, c.viewportHeight);
        // glClear ignores the viewport but obeys the scissor. The y values need no conversion, as
        // the framebuffer's rows already count from the picture's top.
        glScissor(c.viewportX, c.viewportY, c.viewportWidth, c.viewportHeight);
        if (c.kind == scene::kClear) {
            // Unpacks 0xAARRGGBB: 0xFF804000 gives red 128/255, green 64/255, blue 0 and alpha 1.
            glClearColor(float((c.clearColor >> 16) & 0xFF) / 255.0f, float((c.clearColor >> 8) & 0xFF) / 255.0f,
                         float(c.clearColor & 0xFF) / 255.0f, float(c.clearColor >> 24) / 255.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            continue;
        }
        // Added in 64 bits, because a first of 0xFFFFFFFF with a count of 3 would wrap to 2 in 32
        // bits and pass. A draw outside the buffer is skipped.
        if (uint64_t(c.first) + c.count > m_File->vertices.size()) {
            continue;
        }
        if (c.blend) {
            glEnable(GL_BLEND);
            glBlendFunc(BlendFactor(c.srcBlend), BlendFactor(c.destBlend));
        } else {
            glDisable(GL_BLEND);
        }
        // An index of -1, or one past the list, draws with the diffuse colour alone.
        const bool textured = c.texture >= 0 && size_t(c.texture) < m_Textures.size();
        glUniform1i(m_Textured, textured);
        // Clip space is 2 units wide, so in a viewport of 1024 pixels one pixel is 2/1024 and half
        // a pixel 1/1024.
        glUniform2f(m_HalfPixel, 1.0f / float(c.viewportWidth), 1.0f / float(c.viewportHeight));
        if (textured) {
            glBindTexture(GL_TEXTURE_2D, m_Textures[size_t(c.texture)]);
            const GLint filter = c.linear ? GL_LINEAR : GL_NEAREST;
            const GLint address = c.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            // Filter and address modes are stored in the texture object, and two draws may use one
            // texture differently, so they are set for each draw.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, address);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, address);
        }
        glDrawArrays(c.strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, GLint(c.first), GLsizei(c.count));
    }
}

std::pair<double, double> Peer::DrawFrames(const scene::Workload& workload, int frames) {
    // Completes work left from set-up or an earlier request, so that it is not counted in this
    // measurement.
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    for (int i = 0; i < frames; ++i) {
        DrawFrame(workload);
        // Waits until the frame is really rendered; otherwise the clock could stop while work is
        // still queued.
        glFinish();
    }
    const double cpu = ProcessCpuSeconds() - cpuStart;
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpu};
}

bool Peer::Save(const scene::Workload& workload, const std::string& path) {
    DrawFrame(workload);
    const int width = m_File->width;
    const int height = m_File->height;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // OpenGL returns the bottom row first, which holds the picture's top because the vertex shader
    // flipped it. The rows can be written as they come.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &rgba[size_t(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + size_t(x) * 4;
            // Bytes 0x10, 0x20, 0x30, 0xFF in R, G, B, A order become 0xFF102030.
            pixels[size_t(y) * width + x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool written = std::fwrite(pixels.data(), 4, pixels.size(), f) == pixels.size();
    // fclose comes first in the condition so that the file is closed even after a short write. It
    // can fail itself when the last buffered bytes are written out.
    return std::fclose(f) == 0 && written;
}

// Returns the first workload of that name, or null; the pointer leads into the file and is valid
// as long as the file is unchanged.
const scene::Workload* Find(const scene::File& file, const std::string& name) {
    for (const scene::Workload& workload : file.workloads) {
        if (workload.name == name) {
            return &workload;
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "error usage: brelk_gl_peer <scene file>" << std::endl;
        return 2;
    }
    // Declared before the peer, which keeps a pointer to it.
    scene::File file;
    if (!scene::Read(argv[1], &file)) {
        std::cout << "error cannot read " << argv[1] << std::endl;
        return 1;
    }
    Peer peer;
    std::string error;
    if (!peer.Start(file, &error)) {
        std::cout << "error " << error << std::endl;
        return 1;
    }
    // std::endl flushes, as the replies below do; without that the waiting parent might not see
    // the line. Renderer needs the context that Start made current.
    std::cout << "ready " << peer.Renderer() << std::endl;
    std::string line;
    // End of input also ends the loop, so the peer exits when the parent closes the pipe.
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command, name;
        words >> command >> name;
        const scene::Workload* workload = Find(file, name);
        // Tested before the workload, since quit comes without a name and would otherwise be
        // answered with an error.
        if (command == "quit") {
            break;
        }
        if (!workload) {
            std::cout << "error no workload " << name << std::endl;
            continue;
        }
        if (command == "frames") {
            // Stays 1 when the line ends after the name; a word that is no number stores 0, and no
            // frame is drawn.
            int frames = 1;
            words >> frames;
            const auto [wall, cpu] = peer.DrawFrames(*workload, frames);
            std::cout << std::setprecision(9) << wall << " " << cpu << std::endl;
        } else if (command == "save") {
            std::string path;
            // Reading stops at white space, so the path must not contain any.
            words >> path;
            std::cout << (peer.Save(*workload, path) ? "ok" : "error cannot write") << std::endl;
        } else {
            std::cout << "error unknown command" << std::endl;
        }
    }
    return 0;
}
