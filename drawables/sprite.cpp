/*
 * Turns numbered picture files into a textured quad that can show one frame at a time.
 * SpriteFrameFiles finds the files of a sprite, and both the advance announcement to the platform
 * layer and LoadSprite use it, so they work from the same naming rule. LoadSprite fetches a
 * texture per file from g_textureCache and builds one vertex buffer sized by the first frame.
 * Render then draws that quad with the texture m_CurrentFrame selects. The cache must exist before
 * a sprite is loaded, since m_Frames stays empty without it and Render then draws nothing.
 */
#include "drawables/sprite.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
#include "drawables/texture_cache.h"
#include "platform/file.h"
#include "platform/picture_files.h"

namespace {

constexpr int kMaxFrames = 100;           // frame numbers have two digits
constexpr UINT kSpriteBufferBytes = 768;  // room for 24 vertices; the quad uses 4
constexpr int kJpegKind = 1;

// The name of frame i: base name, two-digit number, extension.
std::string FrameFileName(const std::string& name, int frame, const char* extension) {
    std::string fileName = name;
    // Pads to two digits: frame 7 of "x" as PNG becomes "x07.png", frame 12 "x12.png".
    if (frame < 10) {
        fileName += "0";
    }
    fileName += std::to_string(frame);
    fileName += extension;
    return fileName;
}

// A file that cannot be opened for reading counts as missing, so it ends a frame sequence too.
bool FileExists(const std::string& fileName) {
    FILE* file = platform::OpenFile(fileName, "rb");
    if (!file) {
        return false;
    }
    std::fclose(file);
    return true;
}

// Length of the file in bytes; 0 if it cannot be read.
int32_t FileLength(const std::string& fileName) {
    FILE* file = platform::OpenFile(fileName, "rb");
    if (!file) {
        return 0;
    }
    long length = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
    }
    std::fclose(file);
    // ftell reports failure as -1, which would otherwise lower the caller's byte total.
    if (length < 0 || length > INT32_MAX) {
        return 0;
    }
    return static_cast<int32_t>(length);
}

}  // namespace

std::vector<std::string> SpriteFrameFiles(const std::string& name, int fileKind) {
    const char* extension = fileKind == kJpegKind ? ".jpg" : ".png";
    // Frames are numbered from 00 without gaps; the first missing one ends them.
    std::vector<std::string> files;
    // The number of files found so far is also the next frame number: with 00, 01 and 03 on disk
    // the result holds two files.
    while (static_cast<int>(files.size()) < kMaxFrames) {
        std::string fileName = FrameFileName(name, static_cast<int>(files.size()), extension);
        if (!FileExists(fileName)) {
            break;
        }
        files.push_back(std::move(fileName));
    }
    return files;
}

// Collects the frame files of the sprites in order of first use, each name once.
void ExpectSpritePictures(const std::vector<SpritePictures>& sprites) {
    std::vector<std::string> files;
    for (const SpritePictures& sprite : sprites) {
        for (std::string& file : SpriteFrameFiles(sprite.name, sprite.fileKind)) {
            // The texture cache loads a file once: a later sprite's use of
            // it asks for nothing.
            if (std::find(files.begin(), files.end(), file) == files.end()) {
                files.push_back(std::move(file));
            }
        }
    }
    platform::ExpectPictureFiles(std::move(files));
}

void EndSpritePictures() {
    platform::EndPictureFiles();
}

cObject2D::cObject2D() = default;

cObject2D::cObject2D(std::string name, IDirect3DDevice9* device, std::atomic<int32_t>* bytesLoaded, int fileKind)
    : cObject(device) {
    // The base constructor has already stored the device, which LoadSprite needs to create the
    // buffer.
    LoadSprite(std::move(name), bytesLoaded, fileKind);
    // Depth runs from 0.1 to 1000. An unmoved, unscaled quad has z 1.0, which the view raises to
    // 1.2, inside that range.
    D3DXMatrixOrthoLH(&m_matProjection, static_cast<float>(kPictureWidth), static_cast<float>(kPictureHeight), 0.1f,
                      1000.0f);
    SetViewSize(kPictureWidth, kPictureHeight);
}

void cObject2D::LoadSprite(std::string name, std::atomic<int32_t>* bytesLoaded, int fileKind) {
    m_FrameCount = 0;
    m_CurrentFrame = 0;
    m_AnimationCounter = 0;
    m_PrimitiveType = D3DPT_TRIANGLESTRIP;
    m_PrimitiveCount = 2;
    const std::vector<std::string> files = SpriteFrameFiles(name, fileKind);
    // Drops only the pointers; the textures belong to the cache.
    m_Frames.clear();
    if (files.empty()) {
        g_log << "LoadSPR: Keine Frames gefunden!" << std::endl;
        return;
    }

    m_FrameCount = static_cast<int>(files.size());
    for (const std::string& fileName : files) {
        g_log << "*Frame geladen: Datei " << fileName << std::endl;
        // Every frame file counts, also one already in the cache, so the
        // loading screen reaches the same total every run.
        if (bytesLoaded) {
            *bytesLoaded += FileLength(fileName);
        }
        if (g_textureCache) {
            m_Frames.push_back(g_textureCache->GetTexture(fileName));
        }
    }

    m_VertexCount = 4;
    if (!m_pDevice) {
        return;
    }
    // A repeated load replaces the buffer, so the old reference is given up before its pointer is
    // overwritten.
    if (m_pVertexBuffer) {
        m_pVertexBuffer->Release();
        m_pVertexBuffer = nullptr;
    }
    m_Result = m_pDevice->CreateVertexBuffer(kSpriteBufferBytes, 0, kSpriteVertexFVF, D3DPOOL_MANAGED, &m_pVertexBuffer,
                                             nullptr);
    if (!CheckHR(m_Result, "cObject::LoadSprite-CreateVertexBuffer") || !m_pVertexBuffer) {
        m_pVertexBuffer = nullptr;
        return;
    }

    // The quad from (0, 0) to (quadWidth, quadHeight), the picture's top row at y = 0.
    const float quadWidth = static_cast<float>(static_cast<int>(GetWidth() - 0.5f));
    // The cast cuts towards zero: a height of 64 gives 63.5 and then 63, and a height of 0 gives
    // -0.5 and then 0. The frames must be loaded by now, as the size comes from the first one.
    const float quadHeight = static_cast<float>(static_cast<int>(GetHeight() - 0.5f));
    void* data = nullptr;
    if (m_pVertexBuffer->Lock(0, 0, &data, 0) != D3D_OK || !data) {
        return;
    }
    // Position and texture coordinates; the normals stay unwritten.
    struct Corner {
        float x, y, u, v;
    };
    // Strip order is bottom left, top left, bottom right, top right; corners 0, 1, 2 and 1, 2, 3
    // form the two triangles.
    const Corner corners[4] = {{0.0f, quadHeight, 0.0f, 1.0f},
                               {0.0f, 0.0f, 0.0f, 0.0f},
                               {quadWidth, quadHeight, 1.0f, 1.0f},
                               {quadWidth, 0.0f, 1.0f, 0.0f}};
    SpriteVertex* vertices = static_cast<SpriteVertex*>(data);
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = corners[i].x;
        vertices[i].y = corners[i].y;
        vertices[i].z = 1.0f;
        vertices[i].u = corners[i].u;
        vertices[i].v = corners[i].v;
    }
    m_pVertexBuffer->Unlock();
}

// Having nothing to show counts as success; only a failed device call that is checked returns an
// error.
HRESULT cObject2D::Render() {
    if (!m_Visible) {
        return S_OK;
    }
    // Without frames, buffer or a valid current frame there is nothing to show.
    if (!m_pDevice || !m_pVertexBuffer || m_CurrentFrame < 0 || m_CurrentFrame >= static_cast<int>(m_Frames.size())) {
        return S_OK;
    }
    m_pDevice->SetFVF(kSpriteVertexFVF);
    m_pDevice->SetTransform(D3DTS_WORLD, &m_matWorld);
    // Without a depth test, sprites cover each other in the order they are drawn.
    m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    // A negative scale on one axis reverses the winding of the triangles; with culling off the
    // mirrored quad still shows.
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    m_Result = m_pDevice->SetStreamSource(0, m_pVertexBuffer, 0, kSpriteVertexStride);
    if (!CheckHR(m_Result, "cObject::Render-SetStreamSource")) {
        return m_Result;
    }
    m_Result = m_pDevice->SetTexture(0, m_Frames[m_CurrentFrame]->m_pTexture);
    if (!CheckHR(m_Result, "cObject::Render-SetTexture")) {
        return m_Result;
    }
    m_Result = m_pDevice->DrawPrimitive(m_PrimitiveType, 0, m_PrimitiveCount);
    if (!CheckHR(m_Result, "cObject2D::Render-DrawPrimitive")) {
        return m_Result;
    }
    return S_OK;
}
