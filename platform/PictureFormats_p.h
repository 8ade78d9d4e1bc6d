#pragma once
// For the picture files of platform_io only: the table behind PictureFormats.h, which libvips
// loader reads each format and which saver writes it, and how a file is matched to a format by
// its name and by its content (libvips' foreign.c, in ours).
#include <string>
#include <vector>

#include "PicturePrivate_p.h"

namespace vips {
class VImage;
}

namespace pictures {

// A format as people know it, with the libvips loader and saver that handle it (nullptr where
// there is none; ownBmpWriter for BMP, which the program writes itself). ImageMagick's loader
// reads many formats; only those named in magickFormats (as the loader reports them, separated
// by "|") are taken from it.
struct TFormatEntry {
    const char* name;
    std::vector<std::string> extensions;
    const char* loader;
    const char* magickFormats;
    const char* saver;
};

// The saver named for BMP, which the program writes itself (WriteBmp). The files compare the
// table's saver with it by address, so it is one inline array: a pointer to a string literal
// would point at a copy of the literal in each file that uses it wherever the compiler does not
// merge them (unoptimised builds), and BMP would go to ImageMagick there.
inline constexpr char ownBmpWriter[] = "own BMP writer";

// The text with its ASCII letters in lower case.
std::string Lower(std::string text);

// The extension of the file name, lower case, without the dot; empty when there is none.
std::string ExtensionOf(const std::string& path);

// The format with extension (lower case, without the dot) that this machine's libvips can read,
// or write when writing is true; nullptr when there is none.
const TFormatEntry* FormatForExtension(const std::string& extension, bool writing);

// The format read through ImageMagick under the name it reports (its "magick-format"); nullptr
// for a format this program does not read.
const TFormatEntry* FormatForMagick(const std::string& magickFormat);

// The first of the loaders that claims the file by its content; nullptr when none does.
const char* LoaderFor(const std::string& path);

// The name of the format the loader found, as people know it; image is the header libvips read,
// or nullptr when it could not read one.
std::string FormatNameOf(const char* loader, const vips::VImage* image, const std::string& path);

}   // namespace pictures
