/*
 * Matches picture files and extensions to named formats through one fixed table, filtered on each
 * call by the operations the installed libvips offers. For a file, LoaderFor asks the loaders in
 * turn whether they claim the content, and FormatNameOf turns the loader found into a name, with
 * the header, signature or extension settling loaders that serve several formats. The lookups
 * return pointers into the static table, so callers must not free them.
 */
#include "PictureFormats.h"
#include "PictureFormats_p.h"

#include <vips/vips8>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "PictureLibrary_p.h"
#include "PictureSignatures_p.h"

namespace pictures {
namespace {

// Only pictures: libvips also loads tables (CSV, matrix, Matlab), scientific and microscope
// images (FITS, Analyze, OpenSlide), its own format, raw bytes, documents drawn at a size of the
// reader's choosing (PDF, SVG) and high-dynamic-range light values (Radiance, OpenEXR), none of
// which is a picture to carve as it stands. ImageMagick's long tail is left out too.
const TFormatEntry formatTable[] = {
    {"AVIF", {"avif"}, "heifload", nullptr, "heifsave"},
    {"BMP", {"bmp"}, "magickload", "BMP|BMP2|BMP3", ownBmpWriter},
    {"CUR", {"cur"}, "magickload", "CUR", nullptr},
    {"GIF", {"gif"}, "gifload", nullptr, "gifsave"},
    {"HEIF", {"heic", "heif"}, "heifload", nullptr, "heifsave"},
    {"ICO", {"ico"}, "magickload", "ICO|ICON", nullptr},
    {"JPEG", {"jpe", "jpeg", "jpg"}, "jpegload", nullptr, "jpegsave"},
    {"JPEG 2000", {"j2c", "j2k", "jp2", "jpc", "jpt"}, "jp2kload", nullptr, "jp2ksave"},
    {"JPEG XL", {"jxl"}, "jxlload", nullptr, "jxlsave"},
    {"PBM", {"pbm"}, "ppmload", nullptr, "ppmsave"},
    {"PCX", {"pcx"}, "magickload", "PCX", nullptr},
    {"PGM", {"pgm"}, "ppmload", nullptr, "ppmsave"},
    {"PNG", {"png"}, "pngload", nullptr, "pngsave"},
    {"PNM", {"pnm"}, "ppmload", nullptr, "ppmsave"},
    {"PPM", {"ppm"}, "ppmload", nullptr, "ppmsave"},
    {"TGA", {"icb", "tga", "vda", "vst"}, "magickload", "TGA|ICB|VDA|VST", nullptr},
    {"TIFF", {"tif", "tiff"}, "tiffload", nullptr, "tiffsave"},
    {"WEBP", {"webp"}, "webpload", nullptr, "webpsave"},
    {"XBM", {"xbm"}, "magickload", "XBM", nullptr},
    {"XPM", {"xpm"}, "magickload", "XPM|PM", nullptr},
};

// The loaders in the order libvips itself tries them (its priorities), so that a file that two
// of them claim goes where libvips would send it.
const char* const loaderOrder[] = {"pngload",  "webpload", "ppmload", "jpegload",  "gifload",
                                   "tiffload", "heifload", "jxlload", "jp2kload", "magickload"};

// The library must be started first, since its operations are registered then; a nickname it does
// not know yields type 0.
bool HasOperation(const char* nickname)
{
    StartLibrary();
    return vips_type_find("VipsOperation", nickname) != 0;
}

bool Available(const char* operation)
{
    // The null test covers formats without a saver. The BMP writer is the program's own, so it
    // counts as available without asking libvips.
    return operation && (operation == ownBmpWriter || HasOperation(operation));
}

bool MagickFormatAllowed(const std::string& magickFormat, const TFormatEntry& format)
{
    if (!format.magickFormats)
        return false;
    // Bars on both ends make the search match whole names only: "|PM|" is found in "|XPM|PM|",
    // while "MP" is not found in "|BMP|BMP2|BMP3|". An empty name becomes "||", which occurs in no
    // row.
    const std::string names = std::string("|") + format.magickFormats + "|";
    return names.find("|" + magickFormat + "|") != std::string::npos;
}

std::vector<TPictureFormat> FormatsFor(bool writing)
{
    std::vector<TPictureFormat> formats;
    for (const TFormatEntry& format : formatTable) {
        if (!Available(writing ? format.saver : format.loader))
            continue;
        // PBM would turn the carved picture into black and white; writing keeps colour.
        if (writing && format.name == std::string("PBM"))
            continue;
        formats.push_back({format.name, format.extensions});
    }
    return formats;
}

}   // namespace

std::string Lower(std::string text)
{
    // The cast matters for bytes above 127: where char is signed they would be negative, which
    // std::tolower does not accept.
    for (char& character : text)
        character = char(std::tolower(uint8_t(character)));
    return text;
}

std::string ExtensionOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // Four cases have no extension: no dot at all, a dot in a folder name ("/a.b/pic"), a dot at
    // the end ("pic.") and a dot that begins the file name ("/home/.png"). Otherwise the last dot
    // counts, so "scan.old.PNG" gives "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot + 1 == path.size() || dot == (slash == std::string::npos ? 0 : slash + 1))
        return {};
    return Lower(path.substr(dot + 1));
}

// No extension stands in two rows of the table, so the first match is the only one. A format whose
// operation is absent is treated like an unknown extension.
const TFormatEntry* FormatForExtension(const std::string& extension, bool writing)
{
    for (const TFormatEntry& format : formatTable) {
        if (Available(writing ? format.saver : format.loader) &&
            std::find(format.extensions.begin(), format.extensions.end(), extension) !=
                format.extensions.end())
            return &format;
    }
    return nullptr;
}

// Aliases lead to one row: "ICON" finds ICO and "VDA" finds TGA. Availability is not checked here.
const TFormatEntry* FormatForMagick(const std::string& magickFormat)
{
    for (const TFormatEntry& format : formatTable)
        if (MagickFormatAllowed(magickFormat, format))
            return &format;
    return nullptr;
}

const char* LoaderFor(const std::string& path)
{
    for (const char* loader : loaderOrder) {
        // HasOperation goes first because a loader may be absent from this libvips, and because it
        // starts the library before the file is probed.
        if (HasOperation(loader) && vips_foreign_is_a(loader, path.c_str()))
            return loader;
    }
    // Drops messages that failed probes may have left, so they do not turn up in a later error
    // report.
    vips_error_clear();
    return nullptr;
}

std::string FormatNameOf(const char* loader, const vips::VImage* image, const std::string& path)
{
    const std::string extension = ExtensionOf(path);
    const std::string name = loader;
    if (name == "magickload") {
        // Without a header the name comes from the file's signature. A name outside the table is
        // returned as it stands, and an empty one falls through to the extension at the end.
        const std::string magick =
            image ? StringField(*image, "magick-format") : MagickFormatBySignature(path);
        if (const TFormatEntry* format = FormatForMagick(magick))
            return format->name;
        if (!magick.empty())
            return magick;
    }
    if (name == "heifload") {
        const std::string compression = image ? StringField(*image, "heif-compression") : "";
        // One loader serves both formats, so the compression decides: "av1" is AVIF whatever the
        // extension. The extension counts only when no compression is known.
        if (compression == "av1" || (compression.empty() && extension == "avif"))
            return "AVIF";
        return "HEIF";
    }
    if (name == "ppmload") {
        const TFormatEntry* byName = FormatForExtension(extension, false);
        // The extension picks among the formats of this loader only: "a.pgm" gives PGM, but such a
        // file named "a.jpg" gives PNM, as JPEG has another loader.
        return byName && byName->loader == name ? byName->name : "PNM";
    }
    // Rows read through ImageMagick are skipped, or a magickload file without a known name would
    // be called BMP, the first such row.
    for (const TFormatEntry& format : formatTable)
        if (format.loader == name && !format.magickFormats)
            return format.name;
    const TFormatEntry* byName = FormatForExtension(extension, false);
    return byName ? byName->name : "picture";
}

}   // namespace pictures

std::vector<TPictureFormat> ReadableFormats()
{
    return pictures::FormatsFor(false);
}

// CUR, ICO, PCX, TGA, XBM and XPM drop out for want of a saver, and PBM is excluded by name.
std::vector<TPictureFormat> WritableFormats()
{
    return pictures::FormatsFor(true);
}
