// The textured sprite: a rectangle the size of its picture, drawn at its
// position with one of its frame pictures.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "drawables/object.h"

// The frame files name00, name01, ... that exist (at most 100, the first
// missing one ends them), ".jpg" for fileKind 1, else ".png": the files a
// sprite of the base name loads, in its order.
std::vector<std::string> SpriteFrameFiles(const std::string& name, int fileKind);

// A sprite's base name and file kind, as its constructor takes them.
struct SpritePictures {
    const char* name;
    int fileKind;
};

// Names the frame files of these sprites, in this order and each file once,
// as the pictures about to be loaded, so that they are decoded ahead.
void ExpectSpritePictures(const std::vector<SpritePictures>& sprites);
// The sprites are loaded: what was decoded ahead and not taken is dropped.
void EndSpritePictures();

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
