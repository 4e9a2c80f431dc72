#include "platform/graphics/texture_levels.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/mip_chain.h"

namespace platform::graphics {
namespace {

UINT NextPowerOfTwo(UINT value) {
    UINT power = 1;
    while (power < value && power <= (~0u >> 1)) {
        power *= 2;
    }
    return power;
}

// What a thread keeps from one picture to the next: the decoded picture and
// the two levels being made.
struct Scratch {
    codec::DecodedImage image;
    Picture level;
    Picture next;
};

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// Level 0 at width x height into *level, from the decoded texels in *source
// (whose buffer may be taken). The colour key (when not 0) becomes
// transparent black before any filtering.
void FirstLevel(Picture* source, UINT width, UINT height, const TextureRequest& request, Picture* level) {
    if (request.colorKey != 0) {
        std::replace(source->texels.begin(), source->texels.end(), uint32_t(request.colorKey), 0u);
    }
    if (width == source->width && height == source->height) {
        std::swap(*source, *level);
        return;
    }
    const DWORD filter = request.filter;
    const DWORD kind = filter == D3DX_DEFAULT ? DWORD(D3DX_FILTER_TRIANGLE) : (filter & 0xFF);
    if (kind != D3DX_FILTER_NONE && kind != D3DX_FILTER_POINT) {
        StretchPicture(*source, width, height, BestFilterLanes(), level);
        return;
    }
    level->width = width;
    level->height = height;
    level->texels.resize(size_t(width) * height);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            uint32_t& texel = level->texels[size_t(y) * width + x];
            if (kind == D3DX_FILTER_NONE) {
                // No scaling: the picture at the top left, transparent black beyond it.
                texel = x < source->width && y < source->height ? source->At(x, y) : 0u;
            } else {
                texel =
                    source->At(UINT(uint64_t(x) * source->width / width), UINT(uint64_t(y) * source->height / height));
            }
        }
    }
}

}  // namespace

UINT ChosenSize(UINT requested, UINT imageSize) {
    if (requested == 0 || requested == D3DX_DEFAULT) {
        return NextPowerOfTwo(imageSize);
    }
    if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE) {
        return imageSize;
    }
    return requested;
}

UINT ChosenLevels(UINT requested, UINT width, UINT height) {
    const UINT fullChain = FullMipChain(width, height);
    if (requested == 0 || requested == D3DX_DEFAULT) {
        return fullChain;
    }
    if (requested == D3DX_FROM_FILE) {
        return 1;  // PNG and JPEG files hold one level
    }
    return std::min(requested, fullChain);
}

bool MakeLevels(codec::DecodedImage* image, const TextureRequest& request, UINT count,
                const std::function<bool(UINT level, const Picture& texels)>& write) {
    Scratch& scratch = ThreadScratch();
    Picture source{image->width, image->height, {}};
    std::swap(source.texels, image->pixels);
    FirstLevel(&source, ChosenSize(request.width, image->width), ChosenSize(request.height, image->height), request,
               &scratch.level);
    std::swap(source.texels, image->pixels);
    for (UINT i = 0; i < count; ++i) {
        if (i > 0) {
            HalvePicture(scratch.level, BestFilterLanes(), &scratch.next);
            std::swap(scratch.level, scratch.next);
        }
        if (!write(i, scratch.level)) {
            return false;
        }
    }
    return true;
}

codec::DecodedImage& ScratchImage() {
    return ThreadScratch().image;
}

}  // namespace platform::graphics
