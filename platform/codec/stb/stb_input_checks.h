// Checks of PNG and JPEG files before stb_image (the browser build's decoder)
// reads them. This release of stb_image trusts a file in ways newer ones do
// not: a JPEG Huffman table may declare more codes than its tables hold (it
// writes past them), a scan may use a table no segment defined (it decodes
// with whatever memory held), a PNG chunk may claim gigabytes (it allocates
// them before finding the file shorter) and an empty first image-data chunk
// has it copy zero bytes to a null buffer. Such files are refused, or left
// without the empty chunks, which carry nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::codec {

// False when a Huffman table declares more than 256 codes, or a scan uses a
// table that no segment before it defined.
bool JpegTablesSound(const uint8_t* data, size_t size);

enum class PngChunks {
    Sound,
    Trimmed,
    Refused
};

// Refused when a chunk before the end chunk claims more bytes than the file
// has left; Trimmed when the file has empty IDAT chunks, with *copy the file
// without them; Sound otherwise. data starts with the PNG signature.
PngChunks CheckPngChunks(const uint8_t* data, size_t size, std::vector<uint8_t>* copy);

}  // namespace platform::codec
