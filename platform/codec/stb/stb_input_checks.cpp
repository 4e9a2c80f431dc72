#include "platform/codec/stb/stb_input_checks.h"

#include <algorithm>
#include <cstring>

namespace platform::codec {
namespace {

constexpr size_t kMaxHuffmanCodes = 256;
constexpr int kTableClasses = 2;  // DC and AC
constexpr int kTablesPerClass = 4;
constexpr uint8_t kMarkerBaseline = 0xC0;
constexpr uint8_t kMarkerExtended = 0xC1;
constexpr uint8_t kMarkerProgressive = 0xC2;
constexpr uint8_t kMarkerDht = 0xC4;
constexpr uint8_t kMarkerSoi = 0xD8;
constexpr uint8_t kMarkerEoi = 0xD9;
constexpr uint8_t kMarkerSos = 0xDA;

uint8_t ByteAt(const uint8_t* data, size_t size, size_t position) {
    // Past the end stb_image reads zeros.
    return position < size ? data[position] : 0;
}

bool RestartMarker(uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

struct JpegWalk {
    bool progressive = false;
    bool defined[kTableClasses][kTablesPerClass] = {};
};

// The tables of one DHT segment, read as stb_image reads them: each names
// its class and index, declares sixteen code counts and then that many
// values, until the segment's length is used up.
bool ReadHuffmanSegment(const uint8_t* data, size_t size, size_t position, size_t length, JpegWalk* walk) {
    constexpr size_t kTableHeader = 17;  // class and index, sixteen counts
    int64_t remaining = int64_t(length) - 2;
    while (remaining > 0 && position < size) {
        const uint8_t name = data[position];
        const int tableClass = name >> 4;
        const int index = name & 0x0F;
        if (tableClass < kTableClasses && index < kTablesPerClass) {
            walk->defined[tableClass][index] = true;
        }
        size_t codes = 0;
        for (size_t i = 1; i < kTableHeader; ++i) {
            codes += ByteAt(data, size, position + i);
        }
        if (codes > kMaxHuffmanCodes) {
            return false;
        }
        position += kTableHeader + codes;
        remaining -= int64_t(kTableHeader + codes);
    }
    return true;
}

// The tables a scan decodes with: baseline scans use each component's DC and
// AC table; progressive DC scans the DC table (refinements none), AC scans
// the AC table.
bool ScanTablesDefined(const uint8_t* data, size_t size, size_t position, const JpegWalk& walk) {
    const int components = ByteAt(data, size, position);
    const size_t spectrum = position + 1 + 2 * size_t(components);
    const bool dcScan = ByteAt(data, size, spectrum) == 0;
    const bool dcRefinement = (ByteAt(data, size, spectrum + 2) >> 4) != 0;
    const bool usesDc = !walk.progressive || (dcScan && !dcRefinement);
    const bool usesAc = !walk.progressive || !dcScan;
    for (int i = 0; i < components; ++i) {
        const uint8_t tables = ByteAt(data, size, position + 2 + 2 * size_t(i));
        const int dc = tables >> 4;
        const int ac = tables & 0x0F;
        if (dc >= kTablesPerClass || ac >= kTablesPerClass) {
            continue;  // stb_image refuses these itself
        }
        if ((usesDc && !walk.defined[0][dc]) || (usesAc && !walk.defined[1][ac])) {
            return false;
        }
    }
    return true;
}

size_t SkipCodedData(const uint8_t* data, size_t size, size_t position) {
    // 0xFF in coded data is followed by 0 (a stuffed byte) or a restart
    // marker, until the next real marker.
    while (position + 1 < size) {
        const uint8_t next = data[position + 1];
        if (data[position] == 0xFF && next != 0x00 && next != 0xFF && !RestartMarker(next)) {
            break;
        }
        ++position;
    }
    return position;
}

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

// Walks the JPEG's markers from the start of the file; bytes that are not a
// marker where one is due are stepped over, as stb_image does.
bool JpegTablesSound(const uint8_t* data, size_t size) {
    JpegWalk walk;
    size_t position = 2;  // after the start-of-image marker
    while (position + 1 < size) {
        if (data[position] != 0xFF || data[position + 1] == 0xFF) {
            ++position;
            continue;
        }
        const uint8_t marker = data[position + 1];
        position += 2;
        if (marker == kMarkerEoi) {
            return true;
        }
        if (marker == 0x00 || marker == 0x01 || RestartMarker(marker) || marker == kMarkerSoi) {
            continue;  // markers without a length
        }
        const size_t length = size_t(ByteAt(data, size, position)) << 8 | ByteAt(data, size, position + 1);
        if (marker == kMarkerBaseline || marker == kMarkerExtended || marker == kMarkerProgressive) {
            walk.progressive = marker == kMarkerProgressive;
        }
        if (marker == kMarkerDht && !ReadHuffmanSegment(data, size, position + 2, length, &walk)) {
            return false;
        }
        if (marker == kMarkerSos && !ScanTablesDefined(data, size, position + 2, walk)) {
            return false;
        }
        position += length;
        if (marker == kMarkerSos) {
            position = SkipCodedData(data, size, position);
        }
    }
    return true;
}

PngChunks CheckPngChunks(const uint8_t* data, size_t size, std::vector<uint8_t>* copy) {
    constexpr size_t kSignature = 8;
    constexpr size_t kChunkHead = 8;  // length and type; a CRC follows the data
    constexpr size_t kCrc = 4;
    bool trimmed = false;
    size_t kept = 0;  // bytes before this point are in the copy
    size_t position = kSignature;
    copy->clear();
    while (position + kChunkHead <= size) {
        const uint32_t length = BigEndian32(data + position);
        const uint8_t* type = data + position + 4;
        if (std::memcmp(type, "IEND", 4) == 0) {
            break;  // stb_image stops here, its CRC unread
        }
        if (length > size - position - kChunkHead) {
            return PngChunks::Refused;
        }
        if (length == 0 && std::memcmp(type, "IDAT", 4) == 0) {
            copy->insert(copy->end(), data + kept, data + position);
            kept = position + kChunkHead + kCrc;
            trimmed = true;
        }
        position += kChunkHead + size_t(length) + kCrc;
    }
    if (!trimmed) {
        return PngChunks::Sound;
    }
    copy->insert(copy->end(), data + std::min(kept, size), data + size);
    return PngChunks::Trimmed;
}

}  // namespace platform::codec
