#include "PictureReader.h"

// glib's headers, which libvips includes, use "signals" as a name; this file is compiled with
// QT_NO_KEYWORDS so that Qt's macro of that name does not clash.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QString>

#include <vips/vips8>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Exception.h"
#include "PictureLengthChecks.h"

namespace {

// Each strip of the picture is decoded and converted by itself into the bitmap, so reading costs
// about this much memory on top of the bitmap, whatever the picture's size.
constexpr size_t StripBytes = size_t(1) << 20;
constexpr size_t StripRows = 256;

// ---------------------------------------------------------------------------------------------
// The formats

// A format as people know it, with the libvips loader and saver that handle it (nullptr where
// there is none; ownBmpWriter for BMP, which is written here). ImageMagick's loader reads many
// formats; only those named in magickFormats (as the loader reports them, separated by "|") are
// taken from it.
struct TFormatEntry {
    const char* name;
    std::vector<std::string> extensions;
    const char* loader;
    const char* magickFormats;
    const char* saver;
};

// The saver named for BMP, which this file writes itself (WriteBmp).
const char* const ownBmpWriter = "own BMP writer";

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

// libvips is started once for the whole program. One worker thread per pipeline: the reader
// decodes in the calling thread anyway, and with more the refusals of some damaged files
// (bad CRC or IDAT) came out differently from run to run. The operation cache is off: a file
// read twice must be read twice, since it may have changed in between.
void StartLibrary();

bool HasOperation(const char* nickname)
{
    StartLibrary();
    return vips_type_find("VipsOperation", nickname) != 0;
}

std::string Lower(std::string text)
{
    for (char& character : text)
        character = char(std::tolower(uint8_t(character)));
    return text;
}

// The extension of the file name, lower case, without the dot; empty when there is none.
std::string ExtensionOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot + 1 == path.size() || dot == (slash == std::string::npos ? 0 : slash + 1))
        return {};
    return Lower(path.substr(dot + 1));
}

bool Available(const char* operation)
{
    return operation && (operation == ownBmpWriter || HasOperation(operation));
}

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

bool MagickFormatAllowed(const std::string& magickFormat, const TFormatEntry& format)
{
    if (!format.magickFormats)
        return false;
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

// ---------------------------------------------------------------------------------------------
// Starting libvips, and what it says on the side

// Warnings that the decoders send to GLib's log rather than to libvips' error buffer (libpng's
// reasons for refusing a file, among others), for the thread that is reading a file.
thread_local std::string* capturedWarning = nullptr;

void OnLibraryMessage(const gchar*, GLogLevelFlags, const gchar* message, gpointer)
{
    // The first warning names the cause; those that follow report its consequences.
    if (capturedWarning && capturedWarning->empty() && message)
        *capturedWarning = message;
}

void StartLibrary()
{
    static std::once_flag started;
    std::call_once(started, [] {
        if (VIPS_INIT("SeamCarving"))
            throw Exception("The picture library libvips could not be started: " +
                            std::string(vips_error_buffer()));
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        // The decoders' warnings are kept for the refusal they explain and not printed: the
        // window has no console, and the command line prints the refusal itself.
        g_log_set_handler("VIPS",
                          GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                         G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                          OnLibraryMessage, nullptr);
    });
}

// Collects the first warning of the decoders while it lives.
class TWarningCapture {
public:
    TWarningCapture() { capturedWarning = &warning; }
    ~TWarningCapture() { capturedWarning = nullptr; }
    TWarningCapture(const TWarningCapture&) = delete;
    TWarningCapture& operator=(const TWarningCapture&) = delete;

    std::string warning;
};

// libvips' error text in one line: its messages end with a line break, and some come in several.
std::string LibraryDetail(const std::string& message, const std::string& warning)
{
    std::string detail;
    size_t start = 0;
    while (start < message.size()) {
        size_t end = message.find('\n', start);
        if (end == std::string::npos)
            end = message.size();
        const std::string line = message.substr(start, end - start);
        if (!line.empty() && detail.find(line) == std::string::npos)
            detail += (detail.empty() ? "" : "; ") + line;
        start = end + 1;
    }
    if (!warning.empty() && detail.find(warning) == std::string::npos)
        detail += (detail.empty() ? "" : "; ") + warning;
    if (detail.size() > 300)
        detail = detail.substr(0, 297) + "...";
    return detail;
}

// ThreadSanitizer cannot see how libvips hands work between its threads (GLib's futex-based
// locks), so the codecs' own objects, made on a libvips thread and finished on ours while an
// encoder runs, look raced to it. While this program's thread is inside such a library call,
// its accesses are not recorded; everything this file does itself is still checked.
#if defined(__SANITIZE_THREAD__)
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
class TInsideLibrary {
public:
    TInsideLibrary()
    {
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    }
    ~TInsideLibrary()
    {
        AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    }
    TInsideLibrary(const TInsideLibrary&) = delete;
    TInsideLibrary& operator=(const TInsideLibrary&) = delete;
};
#else
class TInsideLibrary {};
#endif

// ---------------------------------------------------------------------------------------------
// Refusals

QString FromPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

[[noreturn]] void RefuseToRead(const std::string& path, const std::string& reason)
{
    throw Exception("Cannot read \"" + path + "\": " + reason + ".");
}

[[noreturn]] void RefuseToWrite(const std::string& path, const std::string& reason)
{
    throw Exception("Cannot write \"" + path + "\": " + reason + ".");
}

std::string SizeText(int64_t width, int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

std::string TooLarge(int64_t width, int64_t height, int64_t maxPixels)
{
    const std::string start = "the picture is too large (" + SizeText(width, height) + "); ";
    if (maxPixels >= MaxPicturePixels)
        return start + "this program reads pictures of at most " +
               std::to_string(MaxPicturePixels / 1000000) + " million pixels";
    const double gigabytes = double(width) * double(height) * CarvingBytesPerPixel / 1e9;
    char needed[32];
    std::snprintf(needed, sizeof needed, "%.1f", gigabytes);
    return start + "carving it would take about " + needed +
           " GB, and this computer's memory allows pictures of at most " +
           std::to_string(maxPixels / 1000000) + " million pixels";
}

const std::string endsEarly =
    "the file ends before the picture does; it may have been copied or downloaded only in part";

// Whether the library's words say that the data ran out, in the phrases libjpeg, libpng,
// libtiff, libwebp, libheif and libvips use for it.
bool SaysCutShort(const std::string& detail)
{
    const std::string text = Lower(detail);
    for (const char* phrase : {"premature end", "truncated", "unexpected end", "not enough data",
                               "end of file", "out of data", "read error on strip",
                               "read error at scanline", "short read", "insufficient image data"})
        if (text.find(phrase) != std::string::npos)
            return true;
    return false;
}

// The first of the loaders that claims the file by its content; nullptr when none does.
const char* LoaderFor(const std::string& path)
{
    for (const char* loader : loaderOrder) {
        if (HasOperation(loader) && vips_foreign_is_a(loader, path.c_str()))
            return loader;
    }
    vips_error_clear();
    return nullptr;
}

std::string StringField(const vips::VImage& image, const char* name)
{
    const char* value = nullptr;
    if (image.get_typeof(name) == 0 ||
        vips_image_get_string(image.get_image(), name, &value) != 0 || !value) {
        vips_error_clear();
        return {};
    }
    return value;
}

// What ImageMagick will take a file for, from its first bytes, for a file whose header it could
// not read; empty for TGA, which has no signature.
std::string MagickFormatBySignature(const std::string& path)
{
    QFile file(FromPath(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = file.read(16);
    if (start.startsWith(QByteArray("\0\0\x01\0", 4)))
        return "ICO";
    if (start.startsWith(QByteArray("\0\0\x02\0", 4)))
        return "CUR";
    if (start.startsWith("BM"))
        return "BMP";
    if (start.startsWith("#define"))
        return "XBM";
    if (start.startsWith("/* XPM */"))
        return "XPM";
    if (start.startsWith('\x0a'))
        return "PCX";
    return {};
}

// The name of the format the loader found, as people know it.
std::string FormatNameOf(const char* loader, const vips::VImage* image, const std::string& path)
{
    const std::string extension = ExtensionOf(path);
    const std::string name = loader;
    if (name == "magickload") {
        const std::string magick =
            image ? StringField(*image, "magick-format") : MagickFormatBySignature(path);
        for (const TFormatEntry& format : formatTable)
            if (MagickFormatAllowed(magick, format))
                return format.name;
        if (!magick.empty())
            return magick;
    }
    if (name == "heifload") {
        const std::string compression = image ? StringField(*image, "heif-compression") : "";
        if (compression == "av1" || (compression.empty() && extension == "avif"))
            return "AVIF";
        return "HEIF";
    }
    if (name == "ppmload") {
        const TFormatEntry* byName = FormatForExtension(extension, false);
        return byName && byName->loader == name ? byName->name : "PNM";
    }
    for (const TFormatEntry& format : formatTable)
        if (format.loader == name && !format.magickFormats)
            return format.name;
    const TFormatEntry* byName = FormatForExtension(extension, false);
    return byName ? byName->name : "picture";
}

// Where the pixel at (column, row) of the stored picture goes in the upright one. The EXIF and
// TIFF orientations 1..8 are a mirror image and a flip (first), then a quarter turn clockwise.
struct TPlacement {
    bool mirror = false;
    bool flip = false;
    bool turn = false;
    int32_t storedWidth = 0;
    int32_t storedHeight = 0;

    TPlacement(int orientation, int32_t width, int32_t height)
        : storedWidth(width), storedHeight(height)
    {
        switch (orientation) {
        case 2: mirror = true; break;
        case 3: mirror = flip = true; break;
        case 4: flip = true; break;
        case 5: flip = turn = true; break;
        case 6: turn = true; break;
        case 7: mirror = turn = true; break;
        case 8: mirror = flip = turn = true; break;
        default: break;   // 1, and values no camera writes: as stored
        }
    }

    bool Upright() const { return !mirror && !flip && !turn; }
    int32_t UprightWidth() const { return turn ? storedHeight : storedWidth; }
    int32_t UprightHeight() const { return turn ? storedWidth : storedHeight; }

    void Place(int32_t column, int32_t row, int32_t& uprightColumn, int32_t& uprightRow) const
    {
        const int32_t mirroredColumn = mirror ? storedWidth - 1 - column : column;
        const int32_t flippedRow = flip ? storedHeight - 1 - row : row;
        if (turn) {
            uprightColumn = storedHeight - 1 - flippedRow;
            uprightRow = mirroredColumn;
        } else {
            uprightColumn = mirroredColumn;
            uprightRow = flippedRow;
        }
    }
};

int OrientationOf(const vips::VImage& image)
{
    if (image.get_typeof(VIPS_META_ORIENTATION) != G_TYPE_INT)
        return 1;
    return image.get_int(VIPS_META_ORIENTATION);
}

bool IsCmyk(const vips::VImage& image)
{
    return image.interpretation() == VIPS_INTERPRETATION_CMYK;
}

// Whether the picture carries the sRGB profile that WritePicture embeds: its numbers are sRGB
// already, and a transform from sRGB to sRGB would only cost time and round some of them.
bool IsOurSrgbProfile(const vips::VImage& image)
{
    static const std::string ours = [] {
        VipsBlob* profile = nullptr;
        if (vips_profile_load("srgb", &profile, nullptr) != 0) {
            vips_error_clear();
            return std::string();
        }
        size_t length = 0;
        const void* data = vips_blob_get(profile, &length);
        std::string bytes(static_cast<const char*>(data), length);
        vips_area_unref(reinterpret_cast<VipsArea*>(profile));
        return bytes;
    }();
    size_t length = 0;
    const void* data = image.get_blob(VIPS_META_ICC_NAME, &length);
    return !ours.empty() && length == ours.size() && std::memcmp(data, ours.data(), length) == 0;
}

// The picture as 8-bit sRGB in three bands. Transparency goes first, onto white, while the
// values still have their full depth (the other order clips 16-bit alpha); then the colours,
// by the file's ICC profile where it has one that works; then the depth, by rounding.
vips::VImage ToSrgb8(vips::VImage image)
{
    using vips::VImage;
    const VipsBandFormat format = image.format();
    const bool floating = format == VIPS_FORMAT_FLOAT || format == VIPS_FORMAT_DOUBLE;
    const double largest = format == VIPS_FORMAT_USHORT ? 65535.0 : floating ? 1.0 : 255.0;
    if (image.has_alpha()) {
        // Each channel becomes (c * a + white * (largest - a)) / largest, rounded: the colour
        // covers a parts of the pixel and white the rest. (libvips' own flatten truncates.)
        const double white = IsCmyk(image) ? 0.0 : largest;   // white is no ink
        const VipsInterpretation meaning = image.interpretation();
        const VImage alpha = image.extract_band(image.bands() - 1);
        const VImage colour = image.extract_band(0, VImage::option()->set("n", image.bands() - 1));
        VImage flat = (colour * alpha + (largest - alpha) * white) / largest;
        if (!floating)
            flat = (flat + 0.5).cast(format);
        image = flat.copy(VImage::option()->set("interpretation", meaning));
    }
    if (image.get_typeof(VIPS_META_ICC_NAME) != 0 && !IsOurSrgbProfile(image)) {
        try {
            image = image.icc_transform("srgb",
                                        VImage::option()->set("embedded", true)->set("depth", 8));
        } catch (const vips::VError&) {
            // A profile that lcms cannot use: the numbers are taken as they are, as a viewer
            // without colour management would show them.
            vips_error_clear();
        }
    }
    if (image.format() == VIPS_FORMAT_USHORT) {
        const VipsInterpretation meaning = IsCmyk(image)       ? VIPS_INTERPRETATION_CMYK
                                           : image.bands() >= 3 ? VIPS_INTERPRETATION_sRGB
                                                                : VIPS_INTERPRETATION_B_W;
        image = image.linear(1.0 / 257.0, 0.5)
                    .cast(VIPS_FORMAT_UCHAR)
                    .copy(VImage::option()->set("interpretation", meaning));
    }
    switch (image.interpretation()) {
    case VIPS_INTERPRETATION_CMYK:
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
    case VIPS_INTERPRETATION_LCH:
    case VIPS_INTERPRETATION_CMC:
    case VIPS_INTERPRETATION_XYZ:
    case VIPS_INTERPRETATION_YXY:
    case VIPS_INTERPRETATION_scRGB:
    case VIPS_INTERPRETATION_HSV:
        if (image.bands() >= 3)
            image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        break;
    default:
        break;
    }
    if (image.bands() > 3)
        image = image.extract_band(0, VImage::option()->set("n", 3));
    if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    if (image.bands() < 3) {
        const VImage grey = image.extract_band(0);
        image = VImage::bandjoin({grey, grey, grey});
    }
    return image;
}

// Decodes the picture strip by strip from the top, each strip straight into its place in a new
// 24-bit bitmap, upright.
TIEBitmap ToBitmap(const vips::VImage& picture, const TPlacement& placement)
{
    const int32_t width = picture.width();
    const int32_t height = picture.height();
    TIEBitmap bitmap(placement.UprightWidth(), placement.UprightHeight(), ie24RGB);
    // Rows of the bitmap lie bottom-up: one row further down the picture is one row length
    // lower in memory.
    const ptrdiff_t rowStep = -ptrdiff_t(bitmap.GetRowLen());
    uint8_t* const topRow = bitmap.GetScanLine(0);
    const vips::VRegion region = picture.region();
    // At most StripRows rows as well: libvips' bookkeeping grows with a strip's height (a
    // strip of 11519 rows of one pixel took over a second), so a narrow picture goes in
    // strips of bounded height.
    const int32_t stripRows =
        int32_t(std::clamp<size_t>(StripBytes / (size_t(width) * 3), 1, StripRows));
    for (int32_t first = 0; first < height; first += stripRows) {
        const int32_t rowCount = std::min(stripRows, height - first);
        region.prepare(0, first, width, rowCount);
        for (int32_t row = first; row < first + rowCount; ++row) {
            const uint8_t* from = region.addr(0, row);   // R, G, B
            // The stored row runs along a straight line of the upright picture: find where it
            // starts and which way one column takes it.
            int32_t startColumn = 0;
            int32_t startRow = 0;
            int32_t nextColumn = 0;
            int32_t nextRow = 0;
            placement.Place(0, row, startColumn, startRow);
            placement.Place(std::min(1, width - 1), row, nextColumn, nextRow);
            const ptrdiff_t step = ptrdiff_t(nextColumn - startColumn) * 3 +
                                   ptrdiff_t(nextRow - startRow) * rowStep;
            uint8_t* to = topRow + ptrdiff_t(startRow) * rowStep + ptrdiff_t(startColumn) * 3;
            for (int32_t column = 0; column < width; ++column, to += step, from += 3) {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
    }
    return bitmap;
}

// ---------------------------------------------------------------------------------------------
// Writing

// The format that path's extension names for writing; refuses a folder and a name that names
// none.
const TFormatEntry& WriteFormatFor(const std::string& path)
{
    if (QFileInfo(FromPath(path)).isDir())
        RefuseToWrite(path, "it is a folder; give the name of the picture file to write");
    const std::string extension = ExtensionOf(path);
    if (extension.empty())
        RefuseToWrite(path, "the name has no extension to tell the picture format (for example "
                            ".png or .jpg)");
    const TFormatEntry* format = FormatForExtension(extension, true);
    if (!format || (format->name == std::string("PBM")))
        RefuseToWrite(path, "\"." + extension +
                                "\" is not a picture format this program can write (for example "
                                ".png, .jpg, .webp or .tiff)");
    return *format;
}

// The largest width and height some formats can hold; the others hold far more than the
// largest picture this program reads.
int32_t LargestSide(const TFormatEntry& format)
{
    const std::string name = format.name;
    if (name == "JPEG")
        return 65500;   // libjpeg's limit
    if (name == "WEBP")
        return 16383;
    if (name == "GIF")
        return 65535;
    return std::numeric_limits<int32_t>::max();
}

// The encoder's options. Chosen on a 24-megapixel photograph (bench/picture): Huffman
// optimisation made JPEG three times slower and held every coefficient in memory for 6 % less;
// colour at half resolution is what cameras and phones write; of PNG's filters "up" made the
// smallest files, and faster than trying all five on every row.
vips::VOption* SaveOptions(const TFormatEntry& format, const TWriteOptions& options)
{
    vips::VOption* saving = vips::VImage::option();
    const std::string saver = format.saver;
    if (saver == "jpegsave")
        saving->set("Q", options.quality)->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_ON);
    else if (saver == "webpsave" || saver == "heifsave" || saver == "jxlsave" ||
             saver == "jp2ksave")
        saving->set("Q", options.quality);
    else if (saver == "pngsave")
        saving->set("compression", 4)->set("filter", VIPS_FOREIGN_PNG_FILTER_UP);
    else if (saver == "tiffsave")
        saving->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE)
            ->set("predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL);
    return saving;
}

// The part of the bitmap to write as a libvips picture that reads the bitmap's own memory, so
// that the encoder takes the rows straight from it, without a copy of the picture. The block is
// seen as bytes, the lowest row first: turned over it runs from the top; the part is cut out of
// it, every three bytes folded into a pixel, and blue, green, red put in libvips' order.
vips::VImage OverBitmap(const TIEBitmap& bitmap, int32_t firstColumn, int32_t firstRow,
                        int32_t columns, int32_t rows)
{
    using vips::VImage;
    const int32_t height = bitmap.GetHeight();
    const VImage bytes = VImage::new_from_memory(
        const_cast<uint8_t*>(bitmap.GetScanLine(height - 1)), bitmap.GetByteCount(),
        bitmap.GetRowLen(), height, 1, VIPS_FORMAT_UCHAR);
    const VImage bgr = bytes.flip(VIPS_DIRECTION_VERTICAL)
                           .extract_area(3 * firstColumn, firstRow, 3 * columns, rows)
                           .bandfold(VImage::option()->set("factor", 3));
    return VImage::bandjoin({bgr.extract_band(2), bgr.extract_band(1), bgr.extract_band(0)})
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// BMP is written here: libvips has no BMP writer of its own and hands BMP to ImageMagick, which
// first copies the picture into its 16-bit pixel cache, about 2.2 s for 24 megapixels. The
// format is a 54-byte header and the rows from the bottom up, blue, green, red, each padded to
// four bytes: the rows are written as they lie in the bitmap. false when the file could not be
// written whole (errno says why).
bool WriteBmp(const TIEBitmap& bitmap, const std::string& file, int32_t firstColumn,
              int32_t firstRow, int32_t columns, int32_t rows)
{
    uint8_t header[54] = {'B', 'M'};
    const uint64_t rowBytes = (3 * uint64_t(columns) + 3) / 4 * 4;
    const uint64_t pixelBytes = rowBytes * uint64_t(rows);
    if (sizeof header + pixelBytes > UINT32_MAX) {   // the header states sizes in 32 bits
        errno = EFBIG;
        return false;
    }
    const auto put = [&header](size_t at, uint32_t value, size_t bytes) {
        for (size_t byte = 0; byte < bytes; ++byte)
            header[at + byte] = uint8_t(value >> (8 * byte));
    };
    put(2, uint32_t(sizeof header + pixelBytes), 4);   // the file's size
    put(10, sizeof header, 4);                        // where the pixels start
    put(14, 40, 4);                                   // the size of the info header that follows
    put(18, uint32_t(columns), 4);
    put(22, uint32_t(rows), 4);                       // positive: the bottom row first
    put(26, 1, 2);                                    // one plane
    put(28, 24, 2);                                   // bits a pixel
    put(34, uint32_t(pixelBytes), 4);                 // no compression, so the pixels' size
    put(38, 2835, 4);                                 // 72 pixels an inch, across and up
    put(42, 2835, 4);
    std::FILE* const out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    bool written = std::fwrite(header, sizeof header, 1, out) == 1;
    const uint8_t padding[3] = {};
    const size_t paddingBytes = rowBytes - 3 * size_t(columns);
    for (int32_t row = firstRow + rows - 1; written && row >= firstRow; --row)
        written = std::fwrite(bitmap.GetScanLine(row) + 3 * size_t(firstColumn), 3,
                              size_t(columns), out) == size_t(columns) &&
                  std::fwrite(padding, 1, paddingBytes, out) == paddingBytes;
    const int writeError = errno;
    const bool closed = std::fclose(out) == 0;   // a full disk may show only here
    if (!written)
        errno = writeError;
    return written && closed;
}

// A file beside path whose name keeps path's extension (the encoder is chosen by it), created
// empty and only for us.
std::string TemporaryBeside(const std::string& path, const std::string& extension)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = folder + "." + name + ".XXXXXX." + extension;
    const int descriptor = mkstemps(pattern.data(), int(extension.size() + 1));
    if (descriptor < 0)
        RefuseToWrite(path, std::string("the file cannot be created (") + std::strerror(errno) +
                                ")");
    // The file gets the permissions a newly made file gets, not mkstemps' private ones.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    close(descriptor);
    return pattern;
}

// Flushes a written file, or the entry of a renamed one in its folder, to the disk.
bool SyncToDisk(const std::string& path, bool folder)
{
    const int descriptor = open(path.c_str(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

// Writes the part of the bitmap into temporary through libvips' saver for format; refuses
// (naming path) and removes temporary when it fails.
void WriteThroughLibrary(const TIEBitmap& bitmap, const std::string& path,
                         const std::string& temporary, const TFormatEntry& format,
                         int32_t firstColumn, int32_t firstRow, int32_t columns, int32_t rows,
                         const TWriteOptions& options)
{
    TWarningCapture capture;
    vips_error_clear();
    try {
        vips::VImage picture = OverBitmap(bitmap, firstColumn, firstRow, columns, rows);
        // Tagged as sRGB, which is what the reader made of the file's colours.
        VipsBlob* profile = nullptr;
        if (vips_profile_load("srgb", &profile, nullptr) == 0) {
            size_t length = 0;
            const void* data = vips_blob_get(profile, &length);
            // Copied: the profile's own memory goes with its last reference, just below.
            vips_image_set_blob_copy(picture.get_image(), VIPS_META_ICC_NAME, data, length);
            vips_area_unref(reinterpret_cast<VipsArea*>(profile));
        }
        if (!options.exif.empty()) {
            // The encoder writes the EXIF block back with this orientation in it.
            vips_image_set_blob_copy(picture.get_image(), VIPS_META_EXIF_NAME,
                                     options.exif.data(), options.exif.size());
            picture.set(VIPS_META_ORIENTATION, 1);
        }
        {
            [[maybe_unused]] const TInsideLibrary encoding;   // empty outside ThreadSanitizer
            picture.write_to_file(temporary.c_str(), SaveOptions(format, options));
        }
        // Some encoders fit a picture into the largest size their format holds instead of
        // failing; what they wrote is checked against what was asked.
        const vips::VImage written = vips::VImage::new_from_file(temporary.c_str());
        if (written.width() != columns || written.height() != rows)
            throw std::length_error(std::string("a ") + format.name + " picture cannot hold " +
                                    SizeText(columns, rows) + " (the encoder made it " +
                                    SizeText(written.width(), written.height()) + ")");
    } catch (const vips::VError& error) {
        std::remove(temporary.c_str());
        RefuseToWrite(path, std::string("the ") + format.name + " picture could not be written (" +
                                LibraryDetail(error.what(), capture.warning) + ")");
    } catch (const std::length_error& error) {
        std::remove(temporary.c_str());
        RefuseToWrite(path, error.what());
    }
}

}   // namespace

int64_t PictureLimitFor(uint64_t memoryBytes)
{
    const uint64_t affordable = memoryBytes / 4 * 3 / CarvingBytesPerPixel;
    return int64_t(std::min<uint64_t>(affordable, MaxPicturePixels));
}

int64_t PictureLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // A system that will not say gets the fixed limit alone.
    if (pages <= 0 || pageSize <= 0)
        return MaxPicturePixels;
    return PictureLimitFor(uint64_t(pages) * uint64_t(pageSize));
}

TIEBitmap ReadPicture(const std::string& path, int64_t maxPixels, TPictureFacts* facts)
{
    maxPixels = std::min(maxPixels, MaxPicturePixels);
    if (path.empty())
        throw Exception("Cannot read a picture: no file name was given.");
    const QFileInfo info(FromPath(path));
    if (!info.exists())
        RefuseToRead(path, "there is no such file");
    if (info.isDir())
        RefuseToRead(path, "it is a folder, not a picture file");
    if (!info.isFile())
        RefuseToRead(path, "it is not a regular file");
    if (!info.isReadable())
        RefuseToRead(path, "you have no permission to read it");
    if (info.size() == 0)
        RefuseToRead(path, "the file is empty");

    StartLibrary();
    const std::string extension = ExtensionOf(path);
    const TFormatEntry* named = FormatForExtension(extension, false);
    // The content decides, so a JPEG named .png still reads; the name only explains a refusal.
    const char* const loader = LoaderFor(path);
    if (!loader) {
        if (named)
            RefuseToRead(path, "it is not a " + std::string(named->name) +
                                   " picture, or the picture is damaged");
        RefuseToRead(path, "it is not a picture, or not in a format this program can read");
    }
    // libpng reads every chunk before the picture data along with the header, so a PNG's
    // length is checked before libvips reads its header; its size is taken from the header
    // chunk first, which says more about a file that promises too much.
    if (std::string(loader) == "pngload") {
        const auto [width, height] = PngDeclaredSize(path);
        // Divided, not multiplied: two declared sides of 32 bits can overflow 64.
        if (height > 0 && width > maxPixels / height)
            RefuseToRead(path, TooLarge(width, height, maxPixels));
    }
    if (!IsComplete(path, loader, extension))
        RefuseToRead(path, endsEarly);

    TWarningCapture capture;
    vips_error_clear();   // so that a refusal quotes only what went wrong with this file
    std::string formatName = FormatNameOf(loader, nullptr, path);
    try {
        // Only the header is read here; the pixels are decoded strip by strip into the bitmap,
        // and a file that ends early is an error rather than a picture padded with grey.
        vips::VImage image;
        vips::VImage::call(loader, vips::VImage::option()
                                       ->set("filename", path.c_str())
                                       ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                       ->set("fail_on", VIPS_FAIL_ON_TRUNCATED)
                                       ->set("out", &image));
        formatName = FormatNameOf(loader, &image, path);
        if (std::string(loader) == "magickload") {
            bool allowed = false;
            const std::string magick = StringField(image, "magick-format");
            for (const TFormatEntry& format : formatTable)
                allowed = allowed || MagickFormatAllowed(magick, format);
            if (!allowed)
                RefuseToRead(path, "it is " + (magick.empty() ? "not a picture" : "a " + magick +
                                                                   " file") +
                                       ", not in a format this program reads");
        }
        const TPlacement placement(OrientationOf(image), image.width(), image.height());
        const int64_t width = placement.UprightWidth();
        const int64_t height = placement.UprightHeight();
        if (width < 1 || height < 1)
            RefuseToRead(path, "the picture has no pixels (" + SizeText(width, height) + ")");
        if (width * height > maxPixels)
            RefuseToRead(path, TooLarge(width, height, maxPixels));
        if (facts) {
            facts->exif.clear();
            if (image.get_typeof(VIPS_META_EXIF_NAME) != 0) {
                size_t length = 0;
                const void* exif = image.get_blob(VIPS_META_EXIF_NAME, &length);
                facts->exif.assign(static_cast<const char*>(exif), length);
            }
        }
        return ToBitmap(ToSrgb8(image), placement);
    } catch (const vips::VError& error) {
        const std::string detail = LibraryDetail(error.what(), capture.warning);
        // Some formats have weak signatures (an icon starts with four bytes that a broken TGA
        // can also start with), so a file that is not what its name says may be taken for
        // another format: name both, or the reason would puzzle whoever named the file.
        if (named && named->name != formatName)
            RefuseToRead(path, "it is not a " + std::string(named->name) + " picture, and as " +
                                   formatName + " it is damaged or incomplete (" + detail + ")");
        if (SaysCutShort(detail))
            RefuseToRead(path, endsEarly + " (" + detail + ")");
        RefuseToRead(path, "the " + formatName + " data is damaged or incomplete (" + detail +
                               ")");
    } catch (const std::bad_alloc&) {
        RefuseToRead(path, "there is not enough memory to hold the picture");
    }
}

void WritePicture(const TIEBitmap& bitmap, const std::string& path, int32_t firstColumn,
                  int32_t firstRow, int32_t columns, int32_t rows, const TWriteOptions& options)
{
    StartLibrary();
    const TFormatEntry& format = WriteFormatFor(path);
    if (bitmap.GetPixelFormat() != ie24RGB)
        RefuseToWrite(path, "only 24-bit colour pictures can be written");
    if (columns < 0)
        columns = bitmap.GetWidth() - firstColumn;
    if (rows < 0)
        rows = bitmap.GetHeight() - firstRow;
    if (firstColumn < 0 || firstRow < 0 || columns < 1 || rows < 1 ||
        int64_t(firstColumn) + columns > bitmap.GetWidth() ||
        int64_t(firstRow) + rows > bitmap.GetHeight())
        RefuseToWrite(path, "the part to write (" + SizeText(columns, rows) + " from column " +
                                std::to_string(firstColumn) + ", row " +
                                std::to_string(firstRow) + ") does not lie inside the " +
                                SizeText(bitmap.GetWidth(), bitmap.GetHeight()) + " picture");
    const int32_t largest = LargestSide(format);
    if (columns > largest || rows > largest)
        RefuseToWrite(path, std::string("a ") + format.name + " picture can be at most " +
                                std::to_string(largest) + " pixels wide and high, and this one is " +
                                SizeText(columns, rows) + "; choose a format without that limit, "
                                "such as PNG or TIFF");
    if (options.quality < 1 || options.quality > 100)
        RefuseToWrite(path, "the quality must lie between 1 and 100, not " +
                                std::to_string(options.quality));
    const QFileInfo folder(QFileInfo(FromPath(path)).absolutePath());
    if (!folder.isDir())
        RefuseToWrite(path, "there is no folder \"" +
                                QFile::encodeName(folder.filePath()).toStdString() + "\"");

    const std::string temporary = TemporaryBeside(path, ExtensionOf(path));
    if (format.saver == ownBmpWriter) {
        if (!WriteBmp(bitmap, temporary, firstColumn, firstRow, columns, rows)) {
            const std::string why = std::strerror(errno);
            std::remove(temporary.c_str());
            RefuseToWrite(path, "the BMP picture could not be written (" + why + ")");
        }
    } else {
        WriteThroughLibrary(bitmap, path, temporary, format, firstColumn, firstRow, columns, rows,
                            options);
    }
    // On the disk before it takes the old file's place, so that a crash leaves the old picture
    // or the new one, never an empty file.
    if (!SyncToDisk(temporary, false) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(temporary.c_str());
        RefuseToWrite(path, "the written picture could not be put in place (" + why + ")");
    }
    SyncToDisk(folder.absoluteFilePath().toStdString(), true);
}

void CheckWritablePath(const std::string& path)
{
    StartLibrary();
    WriteFormatFor(path);
}

std::vector<TPictureFormat> ReadableFormats()
{
    return FormatsFor(false);
}

std::vector<TPictureFormat> WritableFormats()
{
    return FormatsFor(true);
}

std::string PictureLibraryVersion()
{
    StartLibrary();
    return std::string("libvips ") + vips_version_string();
}
