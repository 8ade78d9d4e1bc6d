#pragma once
// A mask read from a picture file, as seamcarve's --protect and --remove take it.
#include <cstdint>
#include <string>

#include "carver/pixelMasks.h"

// Every pixel of the file that is not black marks. It must be the size of the picture that
// pictureName names (width x height), as read (upright); throws Exception, naming the mask by
// kind ("protect" or "remove") and path, for a file that is not a picture or has another size.
TPixelMask ReadMask(const std::string& path, const char* kind, const std::string& pictureName,
                    int32_t width, int32_t height);
