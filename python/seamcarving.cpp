// The Python module seamcarving: the carving library (carving/) on NumPy arrays. Each call copies
// the array once into a bitmap as the picture reader makes it (24-bit, rows bottom-up, blue
// first), carves it by CarvePicture, the very steps seamcarve takes, with the interpreter's lock
// let go, and copies the part in use once into a new array. So an array read by read() and
// carved here equals, pixel for pixel, what seamcarve writes for the same file and options.
//
// An array with alpha, 16-bit samples or an animation's frames holds what the 24-bit bitmap
// leaves out: those become the bitmap and the planes that a file of the same samples gives
// (PictureFromSamples, the reader's own flattening and rounding), the planes ride the seams as
// seamcarve's do, and the result comes back in the array's shape and type.
//
// Everything that comes from Python is checked while the lock is held, before any carving: a
// wrong type is a TypeError, a wrong shape, size or value a ValueError, each naming the argument.
#include <algorithm>
#include <cstdint>
#include <bit>
#include <cassert>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "carver/carverKernels.h"
#include "carver/pixelMasks.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PicturePlanes.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "platform/ReadableText.h"
#include "carving/carvePicture.h"
#include "carving/carvedSize.h"

namespace py = pybind11;

namespace {

// A frame's delay in milliseconds, as the planes hold it; the loop count as GIF and WebP hold it
// (16 bits), 0 for ever.
constexpr TNumberRange DelayRange{0, INT32_MAX};
constexpr TNumberRange LoopRange{0, 65535};

std::string TypeName(const py::handle& object)
{
    return py::str(py::type::handle_of(object).attr("__name__"));
}

// Python's True and False, or numpy's.
bool IsBool(const py::handle& object)
{
    return py::isinstance<py::bool_>(object) || TypeName(object) == "bool_";
}

// An array's shape as Python writes it: "(1080, 1920, 3)".
std::string Shape(const py::array& array)
{
    return py::str(array.attr("shape"));
}

// What an image array holds: a single picture (H x W x 3, or 4 with alpha, of uint8 or uint16)
// or an animation's frames (F x H x W x 4 uint8, the first frame first).
struct TImageKind {
    bool animation = false;
    int64_t frames = 1;
    int32_t samples = 3;
    int32_t sampleBytes = 1;

    // The 24-bit picture alone, which needs no planes.
    bool Plain() const { return !animation && samples == 3 && sampleBytes == 1; }
    // The bytes a pixel of the planes takes, as the reader counts them for a file of this kind:
    // the first frame's samples where the bitmap cannot hold them, 4 for each further frame.
    int64_t PlaneBytes() const
    {
        const int64_t first = samples == 4 || sampleBytes == 2 ? samples * sampleBytes : 0;
        return first + (frames - 1) * 4;
    }
    // What a refusal adds about the planes, as CheckCarvedSize says it.
    std::string Planes() const
    {
        if (frames > 1)
            return " for an animation of " + std::to_string(frames) + " frames";
        return Plain() ? "" : " with its transparency and depth";
    }
};

// An image array, checked, with where its pixels lie.
struct TImage {
    py::array array;
    TImageKind kind;
    int64_t height = 0;
    int64_t width = 0;
    bool swapped = false;   // 16-bit samples in the other byte order than the machine's
};

TImageKind KindOf(const TPicturePlanes& planes)
{
    TImageKind kind;
    if (!planes.frames.empty()) {
        kind.animation = true;
        kind.frames = int64_t(planes.frames.size()) + 1;
        kind.samples = 4;
    } else if (planes.HasFull()) {
        kind.samples = planes.full.samples;
        kind.sampleBytes = planes.full.sampleBytes;
    }
    return kind;
}

// A picture's array, checked: H x W x 3 or 4 of uint8 or uint16, or F x H x W x 4 uint8, at least
// one pixel and one frame, no more than this machine can carve (as the reader refuses such a
// file). Any strides will do, negative and zero ones too, and either byte order.
TImage PictureArray(const py::handle& object, const char* name)
{
    const std::string what = std::string(name) + " must be a NumPy array of H x W x 3 uint8";
    const std::string others = "; it may also be H x W x 4 (with alpha), of uint16, or "
                               "F x H x W x 4 uint8 (an animation's frames)";
    if (!py::isinstance<py::array>(object))
        throw py::type_error(what + ", not " + TypeName(object) + others);
    TImage image;
    image.array = py::reinterpret_borrow<py::array>(object);
    const py::array& array = image.array;
    const py::ssize_t itemSize = array.itemsize();
    if (array.dtype().kind() != 'u' || (itemSize != 1 && itemSize != 2))
        throw py::type_error(what + ", not " + std::string(py::str(array.dtype())) + others);
    TImageKind& kind = image.kind;
    kind.sampleBytes = int32_t(itemSize);
    if (array.ndim() == 4) {
        if (itemSize != 1)
            throw py::type_error(std::string(name) + " of frames (F x H x W x 4) must be uint8, "
                                 "not " + std::string(py::str(array.dtype())));
        if (array.shape(3) != 4)
            throw py::value_error(std::string(name) + " of frames must be F x H x W x 4 (red, "
                                  "green, blue, alpha), not of shape " + Shape(array));
        kind.animation = true;
        kind.frames = array.shape(0);
        kind.samples = 4;
    } else if (array.ndim() == 3 && (array.shape(2) == 3 || array.shape(2) == 4)) {
        kind.samples = int32_t(array.shape(2));
    } else {
        throw py::value_error(what + " (red, green, blue), not of shape " + Shape(array) + others);
    }
    const int32_t sides = kind.animation ? 1 : 0;
    image.height = array.shape(sides);
    image.width = array.shape(sides + 1);
    if (kind.frames == 0)
        throw py::value_error(std::string(name) + " has shape " + Shape(array) +
                              ": it needs at least one frame");
    if (image.height == 0 || image.width == 0)
        throw py::value_error(std::string(name) + " has shape " + Shape(array) +
                              ": it needs at least one pixel");
    // The reader's limit for a file of this kind: each pixel counts twice the planes' bytes
    // beside the bitmap's. More frames than pixels allowed could never fit, and would overflow.
    const int64_t limit = PictureLimit();
    const int64_t allowed =
        kind.frames > limit
            ? 0
            : limit * CarvingBytesPerPixel / (CarvingBytesPerPixel + 2 * kind.PlaneBytes());
    if (image.width > allowed || image.height > allowed || image.width * image.height > allowed)
        throw py::value_error(std::string(name) + " has shape " + Shape(array) +
                              ": more than the " + std::to_string(allowed) +
                              " pixels this machine can carve" + kind.Planes());
    const char order = py::str(array.dtype().attr("byteorder")).cast<std::string>()[0];
    const bool littleMachine = std::endian::native == std::endian::little;
    image.swapped = order == (littleMachine ? '>' : '<');
    return image;
}

// The one copy in of a 24-bit picture: red, green, blue from the array become blue, green, red
// of the bitmap.
TIEBitmap BitmapFrom(const py::array& array)
{
    const int32_t height = int32_t(array.shape(0));
    const int32_t width = int32_t(array.shape(1));
    const py::ssize_t rowStride = array.strides(0);
    const py::ssize_t columnStride = array.strides(1);
    const py::ssize_t channelStride = array.strides(2);
    const uint8_t* const first = static_cast<const uint8_t*>(array.data());
    TIEBitmap bitmap(width, height, ie24RGB);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* const source = first + row * rowStride;
        uint8_t* const line = bitmap.GetScanLine(row);
        for (int32_t column = 0; column < width; ++column) {
            const uint8_t* const pixel = source + column * columnStride;
            for (int32_t channel = 0; channel < 3; ++channel)
                line[3 * column + 2 - channel] = pixel[channel * channelStride];
        }
    }
    return bitmap;
}

// One frame of the image (the picture itself when it is no animation) as packed samples, 16-bit
// ones in the machine's order.
TCompanionPlane PlaneFrom(const TImage& image, int64_t frame)
{
    const py::array& array = image.array;
    const int32_t axis = image.kind.animation ? 1 : 0;
    const py::ssize_t rowStride = array.strides(axis);
    const py::ssize_t columnStride = array.strides(axis + 1);
    const py::ssize_t sampleStride = array.strides(axis + 2);
    const uint8_t* const first = static_cast<const uint8_t*>(array.data()) +
                                 (image.kind.animation ? frame * array.strides(0) : 0);
    TCompanionPlane plane(int32_t(image.width), int32_t(image.height), image.kind.samples,
                          image.kind.sampleBytes);
    const size_t sampleBytes = size_t(plane.sampleBytes);
    for (int32_t row = 0; row < plane.height; ++row) {
        const uint8_t* const source = first + row * rowStride;
        uint8_t* const line = plane.Row(row);
        for (int32_t column = 0; column < plane.width; ++column) {
            const uint8_t* const pixel = source + column * columnStride;
            uint8_t* const target = line + column * plane.PixelBytes();
            for (int32_t sample = 0; sample < plane.samples; ++sample) {
                const uint8_t* const value = pixel + sample * sampleStride;
                uint8_t* const to = target + sample * sampleBytes;
                if (image.swapped) {
                    to[0] = value[1];
                    to[1] = value[0];
                } else {
                    std::memcpy(to, value, sampleBytes);
                }
            }
        }
    }
    return plane;
}

// An image as the reader makes a file of its samples: the bitmap the seams are chosen on and the
// planes that ride them (an animation's delays left to the caller).
struct TPictureOfImage {
    TIEBitmap bitmap;
    TPicturePlanes planes;
};

TPictureOfImage PictureFrom(const TImage& image)
{
    TPictureOfImage picture;
    if (image.kind.Plain()) {
        picture.bitmap = BitmapFrom(image.array);
        return picture;
    }
    const TCompanionPlane first = PlaneFrom(image, 0);
    for (int64_t frame = 1; frame < image.kind.frames; ++frame)
        picture.planes.frames.push_back(PlaneFrom(image, frame));
    try {
        py::gil_scoped_release unlocked;
        picture.bitmap = PictureFromSamples(first, picture.planes.full);
    } catch (const Exception& error) {
        throw py::value_error(ReadableText(error.what()));
    }
    return picture;
}

// The one copy out: a part of a bitmap (rows from the top) as a new H x W x 3 array.
py::array_t<uint8_t> ArrayFrom(const TIEBitmap& bitmap, int32_t left, int32_t top, int32_t width,
                               int32_t height)
{
    py::array_t<uint8_t> array({py::ssize_t(height), py::ssize_t(width), py::ssize_t(3)});
    uint8_t* const first = array.mutable_data();
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* const line = bitmap.GetScanLine(top + row) + 3 * left;
        uint8_t* const target = first + size_t(row) * size_t(width) * 3;
        for (int32_t column = 0; column < width; ++column)
            for (int32_t channel = 0; channel < 3; ++channel)
                target[3 * column + channel] = line[3 * column + 2 - channel];
    }
    return array;
}

// The first frame's samples, of kind's count and depth, into packed memory at target: the full
// plane's where there is one, else the bitmap's part; an alpha that neither holds is opaque.
template <typename Sample>
void FirstFrameTo(Sample* target, const TIEBitmap& bitmap, int32_t left, int32_t top,
                  int32_t width, int32_t height, const TCompanionPlane& full, int32_t samples)
{
    constexpr Sample opaque = std::numeric_limits<Sample>::max();
    for (int32_t row = 0; row < height; ++row) {
        Sample* const line = target + size_t(row) * size_t(width) * size_t(samples);
        if (full.bytes.empty()) {
            const uint8_t* const source = bitmap.GetScanLine(top + row) + 3 * left;
            for (int32_t column = 0; column < width; ++column) {
                for (int32_t channel = 0; channel < 3; ++channel)
                    line[samples * column + channel] = source[3 * column + 2 - channel];
                if (samples == 4)
                    line[samples * column + 3] = opaque;
            }
            continue;
        }
        const Sample* const source = reinterpret_cast<const Sample*>(full.Row(row));
        for (int32_t column = 0; column < width; ++column) {
            for (int32_t sample = 0; sample < full.samples; ++sample)
                line[samples * column + sample] = source[full.samples * column + sample];
            if (samples == 4 && full.samples == 3)
                line[samples * column + 3] = opaque;
        }
    }
}

// The one copy out of a picture with planes: the part of the bitmap (rows from the top) and the
// planes (the part's own) as a new array of kind, the shape and type the caller gave or the file
// had.
py::array ImageFrom(const TIEBitmap& bitmap, int32_t left, int32_t top, int32_t width,
                    int32_t height, const TPicturePlanes& planes, const TImageKind& kind)
{
    if (kind.Plain())
        return ArrayFrom(bitmap, left, top, width, height);
    // A full plane is of the kind's depth: a file's 16-bit plane makes a uint16 kind, and an
    // array gives a plane of its own depth, always one for 16 bits. Frames are 8-bit.
    assert((kind.sampleBytes == 1 ? planes.full.bytes.empty() || planes.full.sampleBytes == 1
                                  : planes.full.sampleBytes == 2) &&
           "a full plane of another depth than the array's");
    std::vector<py::ssize_t> shape = {height, width, kind.samples};
    if (kind.animation)
        shape.insert(shape.begin(), py::ssize_t(kind.frames));
    const size_t frameBytes = size_t(width) * size_t(height) * size_t(kind.samples) *
                              size_t(kind.sampleBytes);
    if (kind.sampleBytes == 2) {
        py::array_t<uint16_t> array(shape);
        FirstFrameTo(array.mutable_data(), bitmap, left, top, width, height, planes.full,
                     kind.samples);
        return array;
    }
    py::array_t<uint8_t> array(shape);
    uint8_t* const first = array.mutable_data();
    FirstFrameTo(first, bitmap, left, top, width, height, planes.full, kind.samples);
    for (size_t frame = 0; frame < planes.frames.size(); ++frame)
        std::memcpy(first + (frame + 1) * frameBytes, planes.frames[frame].bytes.data(),
                    frameBytes);
    return array;
}

// A mask over the picture: None for none, else an H x W array of bools or numbers, the
// picture's size, in which every value that is not 0 marks (as every pixel of a mask file that
// is not black does for seamcarve).
TPixelMask MaskFrom(const py::handle& object, const char* name, const TImage& picture)
{
    if (object.is_none())
        return {};
    const std::string what = std::string(name) + " must be None or a NumPy array of H x W bools "
                                                 "or numbers";
    if (!py::isinstance<py::array>(object))
        throw py::type_error(what + ", not " + TypeName(object));
    py::array array = py::reinterpret_borrow<py::array>(object);
    const char kind = array.dtype().kind();
    if (kind != 'b' && kind != 'u' && kind != 'i' && kind != 'f')
        throw py::type_error(what + ", not " + std::string(py::str(array.dtype())));
    const int64_t height = picture.height;
    const int64_t width = picture.width;
    if (array.ndim() != 2 || array.shape(0) != height || array.shape(1) != width)
        throw py::value_error(std::string(name) + " must have the shape of the picture, (" +
                              std::to_string(height) + ", " + std::to_string(width) +
                              "), not " + Shape(array));
    // A whole number or a bool is 0 exactly when all its bytes are, whatever their order; a
    // float's -0.0 is not, so numpy compares those.
    if (kind == 'f')
        array = py::reinterpret_steal<py::array>(
            PyObject_RichCompare(array.ptr(), py::int_(0).ptr(), Py_NE));
    if (!array)
        throw py::error_already_set();
    const py::ssize_t valueBytes = array.itemsize();
    const uint8_t* const first = static_cast<const uint8_t*>(array.data());
    TPixelMask mask{int32_t(width), int32_t(height), std::vector<uint8_t>(size_t(width * height))};
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* const source = first + row * array.strides(0);
        uint8_t* const marks = &mask.marks[size_t(row * width)];
        for (int64_t column = 0; column < width; ++column) {
            const uint8_t* const value = source + column * array.strides(1);
            uint8_t any = 0;
            for (py::ssize_t byte = 0; byte < valueBytes; ++byte)
                any |= value[byte];
            marks[column] = any;
        }
    }
    return mask;
}

// A whole number in range; expected says what the argument may be when it is no number.
int32_t WholeNumberFrom(const py::handle& object, const std::string& name, TNumberRange range,
                        const char* expected)
{
    if (IsBool(object) || !PyIndex_Check(object.ptr()))
        throw py::type_error(name + " must be " + expected + ", not " + TypeName(object));
    const py::int_ value = py::reinterpret_steal<py::int_>(PyNumber_Index(object.ptr()));
    if (!value)
        throw py::error_already_set();
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    const std::string given = py::repr(value);
    if (overflow < 0 || (overflow == 0 && number < range.least))
        throw py::value_error(name + " must be at least " + std::to_string(range.least) +
                              ", not " + given);
    if (overflow > 0 || number > range.most)
        throw py::value_error(name + " must be at most " + std::to_string(range.most) +
                              ", not " + given);
    return int32_t(number);
}

// None, or a whole number in range, the carving's, which seamcarve's option of the same name
// takes as well (--width, --height, --quality).
std::optional<int32_t> NumberFrom(const py::handle& object, const char* name, TNumberRange range)
{
    if (object.is_none())
        return std::nullopt;
    return WholeNumberFrom(object, name, range, "None or a whole number");
}

// A yes or no: a bool, nothing that merely has a truth value.
bool FlagFrom(const py::handle& object, const char* name)
{
    if (!IsBool(object))
        throw py::type_error(std::string(name) + " must be True or False, not " + TypeName(object));
    return PyObject_IsTrue(object.ptr()) == 1;
}

std::string TextFrom(const py::handle& object, const char* name)
{
    if (!py::isinstance<py::str>(object))
        throw py::type_error(std::string(name) + " must be a str, not " + TypeName(object));
    return py::str(object);
}

TEnergyKind EnergyFrom(const py::handle& object)
{
    const std::string text = TextFrom(object, "energy");
    std::string words;
    for (const auto& [word, kind] : EnergyNames()) {
        if (text == word)
            return kind;
        words += (words.empty() ? "" : " or ") + std::string(word);
    }
    throw py::value_error("energy must be " + words + ", not \"" + text + "\"");
}

// seamcarve's --method, in its words.
TResizeMethod MethodFrom(const py::handle& object)
{
    static const std::pair<const char*, TResizeMethod> methods[] = {
        {"carve", TResizeMethod::Carve},
        {"warp", TResizeMethod::Warp},
        {"combined", TResizeMethod::Combined},
    };
    const std::string text = TextFrom(object, "method");
    std::string words;
    for (const auto& [word, method] : methods) {
        if (text == word)
            return method;
        words += (words.empty() ? "" : " or ") + std::string(word);
    }
    throw py::value_error("method must be " + words + ", not \"" + text + "\"");
}

// seamcarve's --rows-first, said as the order in which the two sizes are reached.
bool RowsFirstFrom(const py::handle& object)
{
    const std::string text = TextFrom(object, "order");
    if (text == "width-first" || text == "height-first")
        return text == "height-first";
    throw py::value_error("order must be width-first or height-first, not \"" + text + "\"");
}

// The largest picture carving may make, seamcarve's and the window's limit: one that grows past
// it is refused before any work, as the reader refuses such a file, the planes that a file of
// the array's samples holds counted as seamcarve counts them.
void CheckResultSize(const TCarveOrder& order, const TImage& image, const TPicturePlanes& planes)
{
    const TCarvedSize size = CarvedSize(order, int32_t(image.width), int32_t(image.height));
    const int64_t limit = LargestCarvedPixels(&planes);
    if (size.width * size.height > limit)
        throw py::value_error("the result would be " + std::to_string(size.height) + " x " +
                              std::to_string(size.width) +
                              " pixels (height x width), more than the " +
                              std::to_string(limit) + " pixels this machine can carve" +
                              KindOf(planes).Planes());
}

// The threads of the carvers made during a carve, as seamcarve --threads sets them: a number
// of the process's (UseCarverSearchLanes, read as each carver is made), which a carve holds
// while it runs. Carves from other Python threads asking for the same number run beside it;
// one asking for another waits until the carves holding this one have ended. 0: the carvers
// choose by the picture's size and the processor's cores, as seamcarve's default.
class TThreadsHold {
public:
    explicit TThreadsHold(int32_t threads)
    {
        std::unique_lock hold(lock);
        changed.wait(hold, [threads] { return holders == 0 || chosen == threads; });
        if (holders == 0) {
            chosen = threads;
            UseCarverSearchLanes(threads);
        }
        ++holders;
    }
    ~TThreadsHold()
    {
        std::lock_guard hold(lock);
        if (--holders == 0)
            changed.notify_all();
    }
    TThreadsHold(const TThreadsHold&) = delete;
    TThreadsHold& operator=(const TThreadsHold&) = delete;

private:
    static inline std::mutex lock;
    static inline std::condition_variable changed;
    static inline int32_t chosen = 0;
    static inline int32_t holders = 0;
};

// Carves as order asks, with the masks given as keep and drop, on threads threads (0: as the
// carvers choose), without the interpreter's lock. Refusals name the picture and the masks by
// the arguments that hold them.
py::array Carve(const TImage& image, TCarveOrder order, const py::handle& keep,
                const py::handle& drop, int32_t threads)
{
    order.pictureName = "image";
    order.protect = MaskFrom(keep, "keep", image);
    if (!drop.is_none())
        order.remove = TNamedMask{"drop", MaskFrom(drop, "drop", image)};
    TPictureOfImage picture = PictureFrom(image);
    TPicturePlanes& planes = picture.planes;
    CheckResultSize(order, image, planes);
    TCarved carved;
    try {
        py::gil_scoped_release unlocked;
        const TThreadsHold threadsHeld(threads);   // let go before the lock is taken back
        carved = CarvePicture(picture.bitmap, order, {}, planes.Empty() ? nullptr : &planes);
    } catch (const Exception& error) {
        throw py::value_error(ReadableText(error.what()));
    }
    const TCarvedPart part = CarvedPart(carved, picture.bitmap, order.keepSize);
    return ImageFrom(part.bitmap, part.left, part.top, part.width, part.height, planes,
                     image.kind);
}

// None (the carvers choose), or the threads of seamcarve's --threads.
int32_t ThreadsFrom(const py::handle& object)
{
    return NumberFrom(object, "threads", ThreadsRange).value_or(0);
}

py::array Resize(const py::object& image, const py::object& width, const py::object& height,
                 const py::object& energy, const py::object& keep, const py::object& drop,
                 const py::object& order, const py::object& faces, const py::object& method,
                 const py::object& threads)
{
    const TImage picture = PictureArray(image, "image");
    TCarveOrder carveOrder;
    carveOrder.method = MethodFrom(method);
    carveOrder.width = NumberFrom(width, "width", SideRange);
    carveOrder.height = NumberFrom(height, "height", SideRange);
    carveOrder.energy = EnergyFrom(energy);
    carveOrder.rowsFirst = RowsFirstFrom(order);
    carveOrder.protectFaces = FlagFrom(faces, "faces");
    return Carve(picture, carveOrder, keep, drop, ThreadsFrom(threads));
}

py::array RemoveObject(const py::object& image, const py::object& drop, const py::object& keep,
                       const py::object& keepSize, const py::object& threads)
{
    const TImage picture = PictureArray(image, "image");
    if (drop.is_none())
        throw py::type_error("drop must be a NumPy array of H x W bools or numbers that marks "
                             "the object, not None");
    TCarveOrder order;
    order.keepSize = FlagFrom(keepSize, "keep_size");
    return Carve(picture, order, keep, drop, ThreadsFrom(threads));
}

// The reader's and writer's refusals are about files: OSError, with their message, in which a
// path's bytes that are not UTF-8 read as \xNN (Python could not make a str of them as they are).
[[noreturn]] void RaiseFileError(const Exception& error)
{
    PyErr_SetString(PyExc_OSError, ReadableText(error.what()).c_str());
    throw py::error_already_set();
}

// A path as the file system takes it: str, bytes or os.PathLike, its bytes as given.
std::string PathFrom(const py::object& path)
{
    return py::bytes(py::module_::import("os").attr("fsencode")(path));
}

// read(path, planes=True)'s result: the image, and an animation's delays and loop count.
py::object PictureTuple(py::object image, py::object delays, py::object loop)
{
    return py::module_::import("seamcarving").attr("Picture")(image, delays, loop);
}

py::object Read(const py::object& path, const py::object& planes)
{
    const bool withPlanes = FlagFrom(planes, "planes");
    const std::string file = PathFrom(path);
    std::optional<TIEBitmap> bitmap;
    TPicturePlanes read;
    try {
        py::gil_scoped_release unlocked;
        bitmap.emplace(ReadPicture(file, PictureLimit(), nullptr, withPlanes ? &read : nullptr));
    } catch (const Exception& error) {
        RaiseFileError(error);
    }
    const int32_t width = bitmap->GetWidth();
    const int32_t height = bitmap->GetHeight();
    if (!withPlanes)
        return ArrayFrom(*bitmap, 0, 0, width, height);
    const TImageKind kind = KindOf(read);
    py::object image = ImageFrom(*bitmap, 0, 0, width, height, read, kind);
    if (!kind.animation)
        return PictureTuple(image, py::none(), py::none());
    py::list delays;
    for (const int32_t delay : read.delays)
        delays.append(delay);
    return PictureTuple(image, delays, py::int_(read.loop));
}

// How long each frame of an animation shows, in milliseconds: None for the reader's delay of a
// frame whose file gives none, or one whole number a frame.
std::vector<int32_t> DelaysFrom(const py::handle& object, const TImage& image)
{
    const std::vector<int32_t> unsaid(size_t(image.kind.frames), 100);
    if (object.is_none())
        return unsaid;
    if (!image.kind.animation)
        throw py::value_error("delays are for an animation's frames, an image of F x H x W x 4, "
                              "not of shape " + Shape(image.array));
    if (py::isinstance<py::str>(object) || py::isinstance<py::bytes>(object) ||
        !PySequence_Check(object.ptr()))
        throw py::type_error("delays must be None or a sequence of whole numbers "
                             "(milliseconds), not " + TypeName(object));
    const py::sequence given = py::reinterpret_borrow<py::sequence>(object);
    if (py::ssize_t(given.size()) != image.kind.frames)
        throw py::value_error("delays must give one delay a frame, " +
                              std::to_string(image.kind.frames) + ", not " +
                              std::to_string(given.size()));
    std::vector<int32_t> delays;
    for (size_t frame = 0; frame < given.size(); ++frame)
        delays.push_back(WholeNumberFrom(given[frame], "delays[" + std::to_string(frame) + "]",
                                         DelayRange, "a whole number"));
    return delays;
}

void Write(const py::object& path, const py::object& image, const py::object& quality,
           const py::object& delays, const py::object& loop)
{
    const std::string file = PathFrom(path);
    const TImage picture = PictureArray(image, "image");
    TWriteOptions writing;
    writing.quality = NumberFrom(quality, "quality", QualityRange).value_or(writing.quality);
    std::vector<int32_t> frameDelays = DelaysFrom(delays, picture);
    const std::optional<int32_t> loopCount = NumberFrom(loop, "loop", LoopRange);
    if (loopCount && !picture.kind.animation)
        throw py::value_error("loop is for an animation's frames, an image of F x H x W x 4, "
                              "not of shape " + Shape(picture.array));
    TPictureOfImage written = PictureFrom(picture);
    TPicturePlanes& planes = written.planes;
    if (picture.kind.animation) {
        planes.delays = std::move(frameDelays);
        planes.loop = loopCount.value_or(0);
    }
    TPictureWritten result;
    try {
        py::gil_scoped_release unlocked;
        result = WritePicture(written.bitmap, file, 0, 0, -1, -1, writing,
                              planes.Empty() ? nullptr : &planes);
    } catch (const Exception& error) {
        RaiseFileError(error);
    }
    // As seamcarve says it on stderr: the file holds the first frame alone.
    if (result.FramesDropped() &&
        PyErr_WarnEx(PyExc_UserWarning,
                     FramesDroppedNote(ReadableText(file), result).c_str(), 1) != 0)
        throw py::error_already_set();
}

const char* const moduleHelp = R"(Seam carving of pictures held as NumPy arrays.

A picture is an H x W x 3 array of uint8 (red, green, blue), H rows from the top,
of any memory layout. Removing a vertical seam makes a picture one pixel narrower,
removing a horizontal one a pixel lower; seams run through the parts with the
least detail. The carving is seamcarve's, step for step: an array read with
read() and carved here equals what seamcarve writes for the same file and options.

What such a picture leaves out comes as seamcarve keeps it: H x W x 4 arrays hold
alpha (transparency), uint16 ones 16-bit samples, and F x H x W x 4 uint8 ones the
F frames of an animation (red, green, blue, alpha). read(path, planes=True) gives
these; resize, remove_object and write take them, and the results have their
shape and type. The seams are chosen on the picture as shown (transparency over
white, 8 bits a sample, every frame of an animation counted), and all the samples
ride them, so the files written equal seamcarve's, transparency, depth and frames
included.

Masks are H x W arrays, the picture's size, of bools or numbers: every value that
is not 0 marks the pixel (as every pixel that is not black does in seamcarve's
mask files).

    import seamcarving
    picture = seamcarving.read("in.jpg")
    narrower = seamcarving.resize(picture, width=800)
    seamcarving.write("out.png", narrower)

    image, delays, loop = seamcarving.read("in.gif", planes=True)
    smaller = seamcarving.resize(image, width=200)       # every frame alike
    seamcarving.write("out.gif", smaller, delays=delays, loop=loop)

Each function returns a new array and leaves its arguments as they were. Carving,
reading and writing let go of the interpreter's lock, so other Python threads run
meanwhile. A wrong type raises TypeError, a wrong shape, size or value ValueError,
a picture the carving cannot give ValueError, and a file that cannot be read or
written OSError.)";

const char* const resizeHelp =
    R"(resize(image, width=None, height=None, *, energy="gradient", keep=None,
       drop=None, order="width-first", faces=False, method="carve",
       threads=None) -> numpy.ndarray

The picture carved to width x height pixels (a size left None stays as it is),
as an array of image's shape and type (with alpha, 16-bit or frames: see
help(seamcarving)).

A width or height smaller than the picture's removes seams; a larger one inserts
them: the cheapest seams, each doubled, at most half the size at a time
(protected pixels get none).

energy  what a seam costs: "gradient" sums the detail of the pixels it takes
        out; "forward" sums the new edges its removal makes, so straight lines
        and edges across the seams are broken less often.
keep    a mask of pixels to keep seams out of, while seams around them exist.
drop    a mask of an object to take out first: seams run through its pixels
        before any others, until none is left; then the size is reached.
order   "width-first" removes all vertical seams first, "height-first" all
        horizontal ones first.
faces   find faces (OpenCV's frontal-face detector) and keep them, with a
        margin, as keep would.
method  how the size is reached: "carve" by the seams above; "warp" narrows
        or widens every column and row of a grid over the picture, the more
        the less it holds, so shapes stay whole and straight lines straight;
        "combined" takes out the seams that cut no content (forward energy),
        trims margins that hold none and warps the rest. energy is for carve
        alone.
threads carve on this many threads (1 to 64); None: a large picture on one per
        processor, up to 8. The pixels are the same on any number.

The same as seamcarve IN OUT --width W --height H [--energy E] [--protect KEEP]
[--remove DROP] [--rows-first] [--protect-faces] [--method M] [--threads N].)";

const char* const removeObjectHelp =
    R"(remove_object(image, drop, keep=None, keep_size=False, *, threads=None)
    -> numpy.ndarray

The picture with the object that the mask drop marks taken out: seams run through
its pixels before any others, one at a time, until no marked pixel is left, in
the direction that needs the fewest of them (both are tried where one might need
fewer than the other took).

keep       a mask of pixels to keep seams out of.
keep_size  return the picture at its size, with the removed seams gathered as
           black bands at the left and the bottom, as the program's window shows it
           (transparent ones where the picture has alpha).
threads    carve on this many threads (1 to 64), as resize's threads.

The result has image's shape, but for its size, and type.

ValueError when drop marks nothing or the object cannot be taken out without the
whole picture. The same as seamcarve IN OUT --remove DROP [--protect KEEP]
[--keep-size] [--threads N].)";

const char* const readHelp =
    R"(read(path, *, planes=False) -> numpy.ndarray, or Picture with planes=True

The picture in the file path (str, bytes or os.PathLike) as an H x W x 3 uint8
array, read as seamcarve reads it: any format the picture library reads, stood
upright by its EXIF orientation, in sRGB, transparency flattened onto white.

With planes=True, a Picture(image, delays, loop), whose image keeps what the file
holds beyond that, as seamcarve keeps it: H x W x 4 where the picture has
transparency (an alpha opaque everywhere is left out), uint16 where it holds more
than 8 bits a sample (grey becomes red, green, blue), and the frames of an animated
GIF or WebP as F x H x W x 4 uint8, each composed onto the animation's canvas,
with delays (a list of F numbers of milliseconds) and loop (how often it plays, 0
for ever). delays and loop are None for a single picture. Carved and written, such
an image gives seamcarve's file for pictures in sRGB; a transparent one with
another colour profile is flattened before its colours are converted when read,
which the converted image cannot repeat, so its seams may differ.

OSError, naming the file and the reason, when it cannot be read.)";

const char* const writeHelp =
    R"(write(path, image, *, quality=None, delays=None, loop=None) -> None

Writes the picture image to the file path in the format its extension names
(.png, .jpg, .webp, .tiff, .gif, .bmp, ...), as seamcarve writes: to a temporary
file renamed at the end, so a failure leaves no half-written file. quality (1 to
100, 92 if None) is for lossy formats.

image is any array that resize takes. The file keeps as much of its alpha, 16-bit
samples and frames as the format holds, as seamcarve's does (PNG and TIFF: alpha
and 16 bits; GIF and WebP: the frames); the rest is flattened onto white and
rounded to 8 bits, and of an animation a format of single pictures gets the first
frame, with a UserWarning that says so. delays (one whole number of milliseconds a
frame, 100 each if None) and loop (0 to 65535, 0 for ever if None) are for an
animation's frames alone.

OSError when the file cannot be written.)";

const char* const pictureHelp =
    R"(Picture(image, delays, loop): what read(path, planes=True) gives.

image   the picture as an array: H x W x 3 or 4 (with alpha) of uint8 or uint16,
        or F x H x W x 4 uint8, the frames of an animation.
delays  an animation's delays, milliseconds a frame; None for a single picture.
loop    how often an animation plays, 0 for ever; None for a single picture.

    image, delays, loop = seamcarving.read("in.webp", planes=True)
    seamcarving.write("out.webp", image, delays=delays, loop=loop))";

}   // namespace

PYBIND11_MODULE(seamcarving, module)
{
    // The docstrings give the signatures as a Python user writes them.
    py::options options;
    options.disable_function_signatures();
    module.doc() = moduleHelp;
    module.def("resize", &Resize, resizeHelp, py::arg("image"), py::arg("width") = py::none(),
               py::arg("height") = py::none(), py::kw_only(), py::arg("energy") = "gradient",
               py::arg("keep") = py::none(), py::arg("drop") = py::none(),
               py::arg("order") = "width-first", py::arg("faces") = false,
               py::arg("method") = "carve", py::arg("threads") = py::none());
    module.def("remove_object", &RemoveObject, removeObjectHelp, py::arg("image"),
               py::arg("drop"), py::arg("keep") = py::none(),
               py::arg("keep_size") = false, py::kw_only(), py::arg("threads") = py::none());
    module.def("read", &Read, readHelp, py::arg("path"), py::kw_only(),
               py::arg("planes") = false);
    module.def("write", &Write, writeHelp, py::arg("path"), py::arg("image"), py::kw_only(),
               py::arg("quality") = py::none(), py::arg("delays") = py::none(),
               py::arg("loop") = py::none());
    // A named tuple: it unpacks as image, delays, loop, and names its fields.
    py::object picture = py::module_::import("collections")
                             .attr("namedtuple")("Picture", py::make_tuple("image", "delays",
                                                                           "loop"),
                                                 py::arg("module") = "seamcarving");
    picture.attr("__doc__") = pictureHelp;
    module.attr("Picture") = picture;
}
