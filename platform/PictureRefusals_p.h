#pragma once
// For the picture files of platform_io only: how the reader and the writer refuse a file, with
// one Exception whose message names the file and the reason, "Cannot read "PATH": REASON."
#include <cstdint>
#include <string>

#include "platform/Exception.h"
#include "PicturePrivate_p.h"

namespace pictures {

[[noreturn]] inline void RefuseToRead(const std::string& path, const std::string& reason)
{
    throw Exception("Cannot read \"" + path + "\": " + reason + ".");
}

[[noreturn]] inline void RefuseToWrite(const std::string& path, const std::string& reason)
{
    throw Exception("Cannot write \"" + path + "\": " + reason + ".");
}

// A picture's size in a message, "W x H pixels".
inline std::string SizeText(int64_t width, int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}   // namespace pictures
