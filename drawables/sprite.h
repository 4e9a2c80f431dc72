// The textured sprite: a rectangle the size of its picture, drawn at its
// position with one of its frame pictures.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "drawables/object.h"

class cObject2D : public cObject {
public:
    // A sprite without picture (labels).
    cObject2D();
    // Loads the frames of the base name (".jpg" for fileKind 1, else ".png"),
    // adds every frame file's length to *bytesLoaded, and sets up a 1024 x 768
    // screen camera.
    cObject2D(std::string name, IDirect3DDevice9* device, std::atomic<int32_t>* bytesLoaded, int fileKind);

    // Finds the frame files name00, name01, ... (at most 100), takes their
    // textures from g_textureCache and builds the picture-sized quad.
    void LoadSprite(std::string name, std::atomic<int32_t>* bytesLoaded, int fileKind);

    // Draws the current frame; nothing while hidden or without frames.
    HRESULT Render() override;
};
