#include "PictureWriter.h"

#include <vips/vips8>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "BmpWriter_p.h"
#include "FileReplacement_p.h"
#include "PictureFormats_p.h"
#include "PictureLibrary_p.h"
#include "PicturePaths_p.h"
#include "PictureRefusals_p.h"
#include "PlaneEncoding_p.h"

using namespace pictures;

namespace {

// The format that path's extension names for writing; refuses a folder and a name that names
// none.
const TFormatEntry& WriteFormatFor(const std::string& path)
{
    if (FactsOf(path).folder)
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

// Refuses, naming path, a picture of width x height that format cannot hold.
void RefuseLargerThanFormat(const std::string& path, const TFormatEntry& format, int64_t width,
                            int64_t height)
{
    const int32_t largest = LargestSide(format);
    if (width > largest || height > largest)
        RefuseToWrite(path, std::string("a ") + format.name + " picture can be at most " +
                                std::to_string(largest) + " pixels wide and high, and this one is " +
                                SizeText(width, height) + "; choose a format without that limit, "
                                "such as PNG or TIFF");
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
    else if (saver == "ppmsave")
        // Without it the header carries a comment with the time of writing, so that the same
        // picture carved twice would give two different files. The format has no room for
        // anything else that stripping would drop.
        saving->set("strip", true);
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

// A full disk in our words: libvips' own account of it runs through every layer that passed the
// failure on, and names the temporary file, which the person never saw.
const char* const diskFull = "there is no space left on the disk";

// Whether the library's words say that the disk is full.
bool SaysDiskFull(const std::string& detail)
{
    return detail.find(std::strerror(ENOSPC)) != std::string::npos ||
           detail.find(g_strerror(ENOSPC)) != std::string::npos;
}

// Writes length bytes into the file at path, which exists; 0, or the errno of the failure.
int WriteAll(const std::string& path, const char* data, size_t length)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    int cause = 0;
    while (length > 0) {
        const ssize_t written = write(descriptor, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            cause = written < 0 ? errno : EIO;
            break;
        }
        data += written;
        length -= size_t(written);
    }
    if (close(descriptor) != 0 && cause == 0)
        cause = errno;
    return cause;
}

// Writes the part of the bitmap (with as much of the planes as the format holds, when given)
// into temporary through libvips' saver for format; refuses (naming path) when it fails, and the
// caller's TFileReplacement removes temporary. Returns the frames written.
int32_t WriteThroughLibrary(const TIEBitmap& bitmap, const TPicturePlanes* planes,
                            const std::string& path, const std::string& temporary,
                            const TFormatEntry& format, const TCut& part,
                            const TWriteOptions& options)
{
    TWarningCapture capture;
    vips_error_clear();
    const auto [firstColumn, firstRow, columns, rows] = part;
    int32_t framesWritten = 1;
    try {
        vips::VImage picture = OverBitmap(bitmap, firstColumn, firstRow, columns, rows);
        if (planes)
            picture = WithPlanes(picture, *planes, format, part, framesWritten);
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
        if (format.saver == std::string("jp2ksave")) {
            // OpenJPEG, given a file that the disk has no room for, retries its write for ever:
            // the picture is encoded into memory (the same bytes) and written here instead.
            void* encoded = nullptr;
            size_t length = 0;
            {
                [[maybe_unused]] const TInsideLibrary encoding;   // empty outside ThreadSanitizer
                picture.write_to_buffer(".jp2", &encoded, &length, SaveOptions(format, options));
            }
            const std::unique_ptr<void, decltype(&g_free)> owned(encoded, &g_free);
            const int cause = WriteAll(temporary, static_cast<const char*>(encoded), length);
            if (cause == ENOSPC)
                RefuseToWrite(path, diskFull);
            if (cause != 0)
                RefuseToWrite(path, std::string("the ") + format.name +
                                        " picture could not be written (" + std::strerror(cause) +
                                        ")");
        } else {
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
        if (SaysDiskFull(error.what()))
            RefuseToWrite(path, diskFull);
        RefuseToWrite(path, std::string("the ") + format.name + " picture could not be written (" +
                                LibraryDetail(error.what(), capture.warning) + ")");
    } catch (const std::length_error& error) {
        RefuseToWrite(path, error.what());
    }
    return framesWritten;
}

}   // namespace

std::string FramesDroppedNote(const std::string& name, const TPictureWritten& written)
{
    return "\"" + name + "\" holds a single picture: only the first of " +
           std::to_string(written.framesGiven) + " frames was written";
}

std::string TransparencyFlattenedNote(const std::string& name)
{
    return "\"" + name + "\" holds no transparency: it was flattened onto white";
}

TPictureWritten WritePicture(const TIEBitmap& bitmap, const std::string& path,
                             int32_t firstColumn, int32_t firstRow, int32_t columns, int32_t rows,
                             const TWriteOptions& options, const TPicturePlanes* planes)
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
    RefuseLargerThanFormat(path, format, columns, rows);
    if (options.quality < 1 || options.quality > 100)
        RefuseToWrite(path, "the quality must lie between 1 and 100, not " +
                                std::to_string(options.quality));
    if (planes) {
        const std::string mismatch =
            PlanesMismatch(*planes, bitmap.GetWidth(), bitmap.GetHeight());
        if (!mismatch.empty())
            RefuseToWrite(path, "the picture's planes cannot be written: " + mismatch);
    }
    const std::string folder = FolderOf(path);
    if (!FactsOf(folder).folder)
        RefuseToWrite(path, "there is no folder \"" + folder + "\"");

    TPictureWritten written;
    if (planes) {
        written.framesGiven = 1 + int32_t(planes->frames.size());
        written.transparencyFlattened =
            FlattensTransparency(*planes, format, {firstColumn, firstRow, columns, rows});
    }
    TFileReplacement replacement(path, ExtensionOf(path));   // removed again should this fail
    const std::string& temporary = replacement.Path();
    if (format.saver == ownBmpWriter) {
        if (!WriteBmp(bitmap, temporary, firstColumn, firstRow, columns, rows)) {
            const int cause = errno;
            if (cause == ENOSPC)
                RefuseToWrite(path, diskFull);
            RefuseToWrite(path, "the BMP picture could not be written (" +
                                    std::string(std::strerror(cause)) + ")");
        }
    } else {
        written.frames = WriteThroughLibrary(bitmap, planes, path, temporary, format,
                                             {firstColumn, firstRow, columns, rows}, options);
    }
    replacement.PutInPlace();
    return written;
}

void CheckWritablePath(const std::string& path)
{
    StartLibrary();
    WriteFormatFor(path);
}

void CheckWritableSize(const std::string& path, int64_t width, int64_t height)
{
    StartLibrary();
    RefuseLargerThanFormat(path, WriteFormatFor(path), width, height);
}
