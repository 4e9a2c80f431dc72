// Whole files under the program's Windows-style names, for the picture and
// font loaders: the same for every picture decoder the build uses.
#include <cstdio>

#include "platform/codec/image_codec.h"
#include "platform/file.h"

namespace platform::codec {
namespace {

constexpr long kMaxFileBytes = 512L * 1024 * 1024;

}  // namespace

HRESULT ReadWholeFile(const char* name, std::vector<uint8_t>* bytes) {
    bytes->clear();
    FILE* file = OpenFile(name, "rb");
    if (!file) {
        return D3DERR_NOTFOUND;
    }
    HRESULT result = D3D_OK;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
    }
    if (length < 0 || length > kMaxFileBytes || std::fseek(file, 0, SEEK_SET) != 0) {
        result = D3DXERR_INVALIDDATA;
    } else {
        bytes->resize(size_t(length));
        if (length > 0 && std::fread(bytes->data(), 1, bytes->size(), file) != bytes->size()) {
            bytes->clear();
            result = D3DXERR_INVALIDDATA;
        }
    }
    std::fclose(file);
    return result;
}

}  // namespace platform::codec
