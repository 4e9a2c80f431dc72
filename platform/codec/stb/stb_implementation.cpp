// The one compilation of stb_image (PNG and JPEG decoding) and
// stb_image_write (PNG writing) for the browser build. Debian's libstb-dev
// provides the headers; the desktop builds use libpng and libjpeg-turbo.
#include "platform/codec/image_codec.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

static_assert(STBI_MAX_DIMENSIONS == platform::codec::kMaxImageSide,
              "stb_image refuses the same picture sizes as the decoder's header check");
