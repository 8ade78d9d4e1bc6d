// The Python module seamcarving: the carving library (carving/) on NumPy arrays. Each call copies
// the array once into a bitmap as the picture reader makes it (24-bit, rows bottom-up, blue
// first), carves it by CarvePicture, the very steps seamcarve takes, with the interpreter's lock
// let go, and copies the part in use once into a new array. So an array read by read() and
// carved here equals, pixel for pixel, what seamcarve writes for the same file and options.
//
// Everything that comes from Python is checked while the lock is held, before any carving: a
// wrong type is a TypeError, a wrong shape, size or value a ValueError, each naming the argument.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "carver/pixelMasks.h"
#include "platform/Exception.h"
#include "platform/IEBitmap.h"
#include "platform/PictureReader.h"
#include "platform/PictureWriter.h"
#include "platform/ReadableText.h"
#include "carving/carvePicture.h"
#include "carving/carvedSize.h"

namespace py = pybind11;

namespace {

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

// A picture's array, checked: H x W x 3 uint8, at least one pixel, no more than this machine can
// carve (as the reader refuses a file). Any strides will do, negative and zero ones too.
py::array PictureArray(const py::handle& object, const char* name)
{
    const std::string what = std::string(name) + " must be a NumPy array of H x W x 3 uint8";
    if (!py::isinstance<py::array>(object))
        throw py::type_error(what + ", not " + TypeName(object));
    py::array array = py::reinterpret_borrow<py::array>(object);
    if (array.dtype().kind() != 'u' || array.itemsize() != 1)
        throw py::type_error(what + ", not " + std::string(py::str(array.dtype())));
    if (array.ndim() != 3 || array.shape(2) != 3)
        throw py::value_error(what + " (red, green, blue), not of shape " + Shape(array));
    const int64_t height = array.shape(0);
    const int64_t width = array.shape(1);
    if (height == 0 || width == 0)
        throw py::value_error(std::string(name) + " has shape " + Shape(array) +
                              ": it needs at least one pixel");
    const int64_t limit = PictureLimit();
    if (width > limit || height > limit || width * height > limit)
        throw py::value_error(std::string(name) + " has shape " + Shape(array) +
                              ": more than the " + std::to_string(limit) +
                              " pixels this machine can carve");
    return array;
}

// The one copy in: red, green, blue from the array become blue, green, red of the bitmap.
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

// A mask over the picture: None for none, else an H x W array of bools or numbers, the
// picture's size, in which every value that is not 0 marks (as every pixel of a mask file that
// is not black does for seamcarve).
TPixelMask MaskFrom(const py::handle& object, const char* name, const py::array& picture)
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
    const int64_t height = picture.shape(0);
    const int64_t width = picture.shape(1);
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

// None, or a whole number in range, the carving's, which seamcarve's option of the same name
// takes as well (--width, --height, --quality).
std::optional<int32_t> NumberFrom(const py::handle& object, const char* name, TNumberRange range)
{
    if (object.is_none())
        return std::nullopt;
    if (IsBool(object) || !PyIndex_Check(object.ptr()))
        throw py::type_error(std::string(name) + " must be None or a whole number, not " +
                             TypeName(object));
    const py::int_ value = py::reinterpret_steal<py::int_>(PyNumber_Index(object.ptr()));
    if (!value)
        throw py::error_already_set();
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    const std::string given = py::repr(value);
    if (overflow < 0 || (overflow == 0 && number < range.least))
        throw py::value_error(std::string(name) + " must be at least " +
                              std::to_string(range.least) + ", not " + given);
    if (overflow > 0 || number > range.most)
        throw py::value_error(std::string(name) + " must be at most " +
                              std::to_string(range.most) + ", not " + given);
    return int32_t(number);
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

// seamcarve's --rows-first, said as the order in which the two sizes are reached.
bool RowsFirstFrom(const py::handle& object)
{
    const std::string text = TextFrom(object, "order");
    if (text == "width-first" || text == "height-first")
        return text == "height-first";
    throw py::value_error("order must be width-first or height-first, not \"" + text + "\"");
}

// The largest picture carving may make, seamcarve's and the window's limit: one that grows past
// it is refused before any work, as the reader refuses such a file. An array has no planes.
void CheckResultSize(const TCarveOrder& order, const py::array& picture)
{
    const TCarvedSize size =
        CarvedSize(order, int32_t(picture.shape(1)), int32_t(picture.shape(0)));
    const int64_t limit = LargestCarvedPixels(nullptr);
    if (size.width * size.height > limit)
        throw py::value_error("the result would be " + std::to_string(size.height) + " x " +
                              std::to_string(size.width) +
                              " pixels (height x width), more than the " +
                              std::to_string(limit) + " pixels this machine can carve");
}

// Carves as order asks, with the masks given as keep and drop, without the interpreter's lock.
// Refusals name the picture and the masks by the arguments that hold them.
py::array_t<uint8_t> Carve(const py::array& picture, TCarveOrder order, const py::handle& keep,
                           const py::handle& drop)
{
    order.pictureName = "image";
    order.protect = MaskFrom(keep, "keep", picture);
    if (!drop.is_none())
        order.remove = TNamedMask{"drop", MaskFrom(drop, "drop", picture)};
    CheckResultSize(order, picture);
    TIEBitmap bitmap = BitmapFrom(picture);
    TCarved carved;
    try {
        py::gil_scoped_release unlocked;
        carved = CarvePicture(bitmap, order);
    } catch (const Exception& error) {
        throw py::value_error(ReadableText(error.what()));
    }
    const TCarvedPart part = CarvedPart(carved, bitmap, order.keepSize);
    return ArrayFrom(part.bitmap, part.left, part.top, part.width, part.height);
}

py::array_t<uint8_t> Resize(const py::object& image, const py::object& width,
                            const py::object& height, const py::object& energy,
                            const py::object& keep, const py::object& drop,
                            const py::object& order, const py::object& faces)
{
    const py::array picture = PictureArray(image, "image");
    TCarveOrder carveOrder;
    carveOrder.width = NumberFrom(width, "width", SideRange);
    carveOrder.height = NumberFrom(height, "height", SideRange);
    carveOrder.energy = EnergyFrom(energy);
    carveOrder.rowsFirst = RowsFirstFrom(order);
    carveOrder.protectFaces = FlagFrom(faces, "faces");
    return Carve(picture, carveOrder, keep, drop);
}

py::array_t<uint8_t> RemoveObject(const py::object& image, const py::object& drop,
                                  const py::object& keep, const py::object& keepSize)
{
    const py::array picture = PictureArray(image, "image");
    if (drop.is_none())
        throw py::type_error("drop must be a NumPy array of H x W bools or numbers that marks "
                             "the object, not None");
    TCarveOrder order;
    order.keepSize = FlagFrom(keepSize, "keep_size");
    return Carve(picture, order, keep, drop);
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

py::array_t<uint8_t> Read(const py::object& path)
{
    const std::string file = PathFrom(path);
    std::optional<TIEBitmap> bitmap;
    try {
        py::gil_scoped_release unlocked;
        bitmap.emplace(ReadPicture(file));
    } catch (const Exception& error) {
        RaiseFileError(error);
    }
    return ArrayFrom(*bitmap, 0, 0, bitmap->GetWidth(), bitmap->GetHeight());
}

void Write(const py::object& path, const py::object& image, const py::object& quality)
{
    const std::string file = PathFrom(path);
    const py::array picture = PictureArray(image, "image");
    TWriteOptions writing;
    writing.quality = NumberFrom(quality, "quality", QualityRange).value_or(writing.quality);
    const TIEBitmap bitmap = BitmapFrom(picture);
    try {
        py::gil_scoped_release unlocked;
        WritePicture(bitmap, file, 0, 0, -1, -1, writing);
    } catch (const Exception& error) {
        RaiseFileError(error);
    }
}

const char* const moduleHelp = R"(Seam carving of pictures held as NumPy arrays.

A picture is an H x W x 3 array of uint8 (red, green, blue), H rows from the top,
of any memory layout. Removing a vertical seam makes a picture one pixel narrower,
removing a horizontal one a pixel lower; seams run through the parts with the
least detail. The carving is seamcarve's, step for step: an array read with
read() and carved here equals what seamcarve writes for the same file and options.

Masks are H x W arrays, the picture's size, of bools or numbers: every value that
is not 0 marks the pixel (as every pixel that is not black does in seamcarve's
mask files).

    import seamcarving
    picture = seamcarving.read("in.jpg")
    narrower = seamcarving.resize(picture, width=800)
    seamcarving.write("out.png", narrower)

Each function returns a new array and leaves its arguments as they were. Carving,
reading and writing let go of the interpreter's lock, so other Python threads run
meanwhile. A wrong type raises TypeError, a wrong shape, size or value ValueError,
a picture the carving cannot give ValueError, and a file that cannot be read or
written OSError.)";

const char* const resizeHelp =
    R"(resize(image, width=None, height=None, *, energy="gradient", keep=None,
       drop=None, order="width-first", faces=False) -> numpy.ndarray

The picture carved to width x height pixels (a size left None stays as it is).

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

The same as seamcarve IN OUT --width W --height H [--energy E] [--protect KEEP]
[--remove DROP] [--rows-first] [--protect-faces].)";

const char* const removeObjectHelp =
    R"(remove_object(image, drop, keep=None, keep_size=False) -> numpy.ndarray

The picture with the object that the mask drop marks taken out: seams run through
its pixels before any others, one at a time, until no marked pixel is left, in
the direction that needs the fewest of them (both are tried where one might need
fewer than the other took).

keep       a mask of pixels to keep seams out of.
keep_size  return the picture at its size, with the removed seams gathered as
           black bands at the left and the bottom, as the program's window shows it.

ValueError when drop marks nothing or the object cannot be taken out without the
whole picture. The same as seamcarve IN OUT --remove DROP [--protect KEEP]
[--keep-size].)";

const char* const readHelp = R"(read(path) -> numpy.ndarray

The picture in the file path (str, bytes or os.PathLike) as an H x W x 3 uint8
array, read as seamcarve reads it: any format the picture library reads, stood
upright by its EXIF orientation, in sRGB, transparency flattened onto white.
OSError, naming the file and the reason, when it cannot be read.)";

const char* const writeHelp = R"(write(path, image, *, quality=None) -> None

Writes the picture image (H x W x 3 uint8) to the file path in the format its
extension names (.png, .jpg, .webp, .tiff, .bmp, ...), as seamcarve writes: to a
temporary file renamed at the end, so a failure leaves no half-written file.
quality (1 to 100, 92 if None) is for lossy formats. OSError when the file
cannot be written.)";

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
               py::arg("order") = "width-first", py::arg("faces") = false);
    module.def("remove_object", &RemoveObject, removeObjectHelp, py::arg("image"),
               py::arg("drop"), py::arg("keep") = py::none(),
               py::arg("keep_size") = false);
    module.def("read", &Read, readHelp, py::arg("path"));
    module.def("write", &Write, writeHelp, py::arg("path"), py::arg("image"), py::kw_only(),
               py::arg("quality") = py::none());
}
