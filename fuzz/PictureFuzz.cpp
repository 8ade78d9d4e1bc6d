#include "PictureFuzz.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "carver/seamCarver.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "reference/PlainCarver.h"
#include "carving/carvePicture.h"
#include "carving/maskFiles.h"

namespace {

// Every extension that names a reader, one that names none, and none at all.
// New ones go at the end, so that the seeds keep their first bytes.
constexpr std::array<const char*, 24> extensions = {
    "png",  "jpg", "jpeg", "bmp", "gif",  "ppm",  "pgm",  "pbm", "tif", "tiff", "webp", "tga",
    "ico",  "cur", "xpm",  "xbm", "wbmp", "icns", "mng",  "dat", "heic", "avif", "jxl", "jp2"};

// Seams taken out each way: enough to cross a picture of 1 to 3 columns (or rows) entirely,
// which is where the edges of the tables lie.
constexpr int32_t seamsEachWay = 4;

const QTemporaryDir& Folder()
{
    static const QTemporaryDir folder;
    return folder;
}

std::string Describe(const char* what, int64_t found, int64_t expected)
{
    return std::string(what) + " is " + std::to_string(found) + ", not " +
           std::to_string(expected);
}

// The product and the plain reference, seam by seam in the same order, and the pixels after
// each seam. The product carves its own copy (view) of the picture, as the window does.
std::string CarveBoth(const TIEBitmap& picture, const TPixelMask& protect = {},
                      const TPixelMask& remove = {})
{
    TIEBitmap view(picture);
    TSeamCarver carver(true, picture, view, nullptr);
    TPlainCarver plain(picture);
    carver.SetMasks(protect, remove);
    plain.SetMasks(protect, remove);
    carver.ResetPass();
    plain.Reset();
    for (int32_t seam = 0; seam < 2 * seamsEachWay; ++seam) {
        if (seam % 2 == 0) {
            carver.RemoveColumnSeam();
            plain.RemoveColumnSeam();
        } else {
            carver.RemoveRowSeam();
            plain.RemoveRowSeam();
        }
        if (carver.removedColumns != plain.removedColumns)
            return Describe("removedColumns", carver.removedColumns, plain.removedColumns);
        if (carver.removedRows != plain.removedRows)
            return Describe("removedRows", carver.removedRows, plain.removedRows);
        for (int32_t row = 0; row < picture.GetHeight(); ++row)
            if (std::memcmp(view.GetScanLine(row), plain.pixels.GetScanLine(row),
                            size_t(picture.GetWidth()) * 3) != 0)
                return "after seam " + std::to_string(seam + 1) + " of a " +
                       std::to_string(picture.GetWidth()) + " x " +
                       std::to_string(picture.GetHeight()) +
                       " picture, the carver's row " + std::to_string(row) +
                       " (from the top) differs from the plain reference";
    }
    const int32_t columnsExpected = std::min(seamsEachWay, picture.GetWidth());
    const int32_t rowsExpected = std::min(seamsEachWay, picture.GetHeight());
    if (carver.removedColumns != columnsExpected)
        return Describe("removedColumns at the end", carver.removedColumns, columnsExpected);
    if (carver.removedRows != rowsExpected)
        return Describe("removedRows at the end", carver.removedRows, rowsExpected);
    return {};
}

// Whether the planes have the layout PicturePlanes.h promises, for a picture of the bitmap's size.
std::string PlanesLaidOutLike(const TPicturePlanes& planes, const TIEBitmap& picture)
{
    const auto fits = [&](const TCompanionPlane& plane) {
        return plane.width == picture.GetWidth() && plane.height == picture.GetHeight() &&
               plane.bytes.size() == plane.RowBytes() * size_t(plane.height);
    };
    if (planes.HasFull() && (!fits(planes.full) || planes.full.samples < 3 ||
                             planes.full.samples > 4 || planes.full.sampleBytes < 1 ||
                             planes.full.sampleBytes > 2))
        return "the full plane (" + std::to_string(planes.full.width) + " x " +
               std::to_string(planes.full.height) + ", " + std::to_string(planes.full.samples) +
               " samples of " + std::to_string(planes.full.sampleBytes) +
               " bytes) does not fit the picture";
    for (const TCompanionPlane& frame : planes.frames)
        if (!fits(frame) || frame.samples != 4 || frame.sampleBytes != 1)
            return "a further frame does not fit the picture in RGBA";
    const size_t delays = planes.frames.empty() ? 0 : planes.frames.size() + 1;
    if (planes.delays.size() != delays)
        return Describe("the number of delays", int64_t(planes.delays.size()), int64_t(delays));
    if (planes.loop < 0)
        return Describe("the loop count", planes.loop, 0);
    return {};
}

// The bitmap read with planes is the one read without them, and the full plane comes back the
// same from a PNG the writer makes of it.
std::string PlanesKept(const std::string& path, const TIEBitmap& picture,
                       const TPicturePlanes& planes)
{
    const TIEBitmap alone = ReadPicture(path, FuzzReadPixels);
    for (int32_t row = 0; row < picture.GetHeight(); ++row)
        if (std::memcmp(alone.GetScanLine(row), picture.GetScanLine(row),
                        size_t(picture.GetWidth()) * 3) != 0)
            return "row " + std::to_string(row) + " of the bitmap differs when read with planes";
    if (!planes.HasFull())
        return {};
    const std::string written = Folder().filePath("planes.png").toStdString();
    WritePicture(picture, written, 0, 0, -1, -1, {}, &planes);
    TPicturePlanes back;
    ReadPicture(written, FuzzReadPixels, nullptr, &back);
    if (back.full != planes.full)
        return "the full plane written as PNG and read back differs";
    return {};
}

// Object removal takes as many seams as the object is wide, each a pass over the picture: only
// small pictures go through it, to keep the fuzzer's steps quick.
constexpr int64_t objectRemovalPixels = 4096;

// The file read once more as seamcarve reads a mask, for a picture of its own size (the
// picture it holds), and for one a column wider, which must be refused by name. The mask then
// steers the carver beside the plain reference, and a remove mask on a small picture takes its
// object out as seamcarve --remove does: the object goes, or a refusal says why it cannot.
std::string CarveWithMask(const std::string& path, const TIEBitmap& picture, TFuzzMaskUse use)
{
    TCarveOrder order;
    order.pictureName = "picture.png";
    const char* const kind = use == TFuzzMaskUse::Protect ? "protect" : "remove";
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    try {
        ReadMask(path, kind, order.pictureName, width + 1, height);
        return "a mask of another size than the picture was taken";
    } catch (const Exception& refusal) {
        if (std::string(refusal.what()).find(path) == std::string::npos)
            return "the refusal of a mask of another size does not name the mask";
    }
    const TPixelMask mask = ReadMask(path, kind, order.pictureName, width, height);
    if (mask.width != width || mask.height != height ||
        mask.marks.size() != size_t(width) * size_t(height))
        return "the mask read does not cover the picture";
    const bool protect = use == TFuzzMaskUse::Protect;
    const std::string steered = protect ? CarveBoth(picture, mask, {}) : CarveBoth(picture, {}, mask);
    if (!steered.empty() || protect || int64_t(width) * height > objectRemovalPixels)
        return steered.empty() ? steered : std::string(kind) + " mask: " + steered;
    order.remove = TNamedMask{path, mask};
    TIEBitmap work(picture);
    try {
        const TCarved carved = CarvePicture(work, order);
        if (carved.columns < 0 || carved.rows < 0 || carved.columns >= width ||
            carved.rows >= height || (carved.columns == 0 && carved.rows == 0))
            return "object removal took " + std::to_string(carved.columns) + " columns and " +
                   std::to_string(carved.rows) + " rows of a " + std::to_string(width) + " x " +
                   std::to_string(height) + " picture";
    } catch (const Exception& refusal) {
        if (std::strlen(refusal.what()) == 0)
            return "object removal was refused without saying why";
    }
    return {};
}

}   // namespace

TFuzzMaskUse FuzzMaskUse(uint8_t selector)
{
    return TFuzzMaskUse((selector / extensions.size()) % 3);
}

uint8_t FuzzExtensionCount()
{
    return uint8_t(extensions.size());
}

std::string FuzzExtension(uint8_t selector)
{
    return extensions[selector % extensions.size()];
}

uint8_t FuzzSelector(const std::string& extension)
{
    for (size_t index = 0; index < extensions.size(); ++index)
        if (extension == extensions[index])
            return uint8_t(index);
    return 19;   // "dat": no reader claims it
}

TFuzzOutcome FuzzPictureBytes(const uint8_t* data, size_t size)
{
    if (size < 1)
        return {};
    const QString path = Folder().filePath("input." + QString::fromLatin1(FuzzExtension(data[0])));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1)) !=
                qint64(size - 1))
            return {TFuzzOutcome::Refused, "cannot write the input file " + path.toStdString()};
    }

    std::unique_ptr<TIEBitmap> picture;
    TPicturePlanes planes;
    try {
        picture = std::make_unique<TIEBitmap>(
            ReadPicture(path.toStdString(), FuzzReadPixels, nullptr, &planes));
    } catch (const Exception& refusal) {
        if (std::strlen(refusal.what()) == 0)
            return {TFuzzOutcome::Refused, "the reader refused the file without saying why"};
        return {TFuzzOutcome::Refused, {}};
    }
    if (picture->GetPixelFormat() != ie24RGB)
        return {TFuzzOutcome::Carved,
                Describe("the pixel format", picture->GetPixelFormat(), ie24RGB)};
    if (picture->GetWidth() < 1 || picture->GetHeight() < 1)
        return {TFuzzOutcome::Carved, "the reader returned an empty picture"};
    const int64_t pixels = int64_t(picture->GetWidth()) * picture->GetHeight();
    if (pixels > FuzzReadPixels)
        return {TFuzzOutcome::Carved, "the reader returned " + std::to_string(pixels) +
                                          " pixels, more than the limit it was given"};
    const std::string planesBroken = PlanesLaidOutLike(planes, *picture);
    if (!planesBroken.empty())
        return {TFuzzOutcome::Carved, planesBroken};
    if (pixels > FuzzCarvePixels)
        return {TFuzzOutcome::Skipped, {}};
    const std::string planesLost = PlanesKept(path.toStdString(), *picture, planes);
    if (!planesLost.empty())
        return {TFuzzOutcome::Carved, planesLost};
    const TFuzzMaskUse maskUse = FuzzMaskUse(data[0]);
    if (maskUse == TFuzzMaskUse::None)
        return {TFuzzOutcome::Carved, CarveBoth(*picture)};
    return {TFuzzOutcome::Carved, CarveWithMask(path.toStdString(), *picture, maskUse)};
}
