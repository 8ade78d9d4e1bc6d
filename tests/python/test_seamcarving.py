"""The Python module seamcarving against seamcarve built beside it.

Every carving option is held against seamcarve run on the same picture with the same options:
the arrays must be equal pixel for pixel. The pictures and masks seamcarve reads are written
here as PPM files by hand, so that the comparison does not rest on the module's own writer.
ctest sets PYTHONPATH to the built module, SEAMCARVE to the built tool and SEAMCARVING_SAMPLES
to the sample photographs.
"""

import os
import pathlib
import re
import struct
import subprocess
import sys
import threading
import zlib

import numpy
import pytest

import seamcarving

SEAMCARVE = os.environ["SEAMCARVE"]
SAMPLES = pathlib.Path(os.environ["SEAMCARVING_SAMPLES"])


def write_ppm(path, picture):
    height, width, _ = picture.shape
    path.write_bytes(b"P6\n%d %d\n255\n" % (width, height) + picture.tobytes())


def read_ppm(path):
    data = path.read_bytes()
    magic, width, height, depth, pixels = data.split(maxsplit=4)
    assert (magic, depth) == (b"P6", b"255")
    return numpy.frombuffer(pixels, numpy.uint8).reshape(int(height), int(width), 3)


def write_png(path, samples):
    """samples (H x W x 3 or 4 of uint8 or uint16) as a PNG file built by hand, so that what the
    module reads of it does not rest on the picture library's writer."""
    height, width, channels = samples.shape
    big = samples.astype(samples.dtype.newbyteorder(">"))   # PNG's samples are big-endian
    raw = b"".join(b"\0" + big[row].tobytes() for row in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    header = struct.pack(">IIBBBBB", width, height, samples.dtype.itemsize * 8,
                         {3: 2, 4: 6}[channels], 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                     chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def mask_picture(mask):
    """A mask as seamcarve takes it: white where marked, black elsewhere."""
    return numpy.repeat((mask != 0)[:, :, None] * numpy.uint8(255), 3, axis=2)


@pytest.fixture(scope="module")
def picture():
    """A 160 x 120 part of the mountain photograph: detail enough to steer the seams."""
    photograph = seamcarving.read(SAMPLES / "aitzgorri-640x427.jpg")
    return numpy.ascontiguousarray(photograph[150:270, 240:400])


def marks(picture, top, left, height, width):
    mask = numpy.zeros(picture.shape[:2], bool)
    mask[top:top + height, left:left + width] = True
    return mask


def seamcarve(folder, picture, arguments, masks={}):
    """seamcarve's output for picture, read with the module; masks: option -> mask array."""
    source = folder / "in.ppm"
    write_ppm(source, picture)
    for option, mask in masks.items():
        path = folder / (option.strip("-") + ".ppm")
        write_ppm(path, mask_picture(mask))
        arguments = arguments + [option, str(path)]
    output = folder / "out.png"
    subprocess.run([SEAMCARVE, str(source), str(output)] + arguments, check=True,
                   capture_output=True, timeout=120)
    return seamcarving.read(output)


# Each case: the module's call, and seamcarve's options for the same carving. A mask is given
# by its box (top, left, height, width) in the picture.
SAME_AS_SEAMCARVE = [
    ("narrower", "resize", dict(width=130), ["--width", "130"], {}),
    ("lower", "resize", dict(height=95), ["--height", "95"], {}),
    ("both, widths first", "resize", dict(width=140, height=100),
     ["--width", "140", "--height", "100"], {}),
    ("both, heights first", "resize", dict(width=140, height=100, order="height-first"),
     ["--width", "140", "--height", "100", "--rows-first"], {}),
    ("forward energy", "resize", dict(width=120, height=110, energy="forward"),
     ["--width", "120", "--height", "110", "--energy", "forward"], {}),
    ("wider and higher", "resize", dict(width=210, height=150),
     ["--width", "210", "--height", "150"], {}),
    ("wider, forward energy", "resize", dict(width=190, energy="forward"),
     ["--width", "190", "--energy", "forward"], {}),
    ("protected", "resize", dict(width=110), ["--width", "110"],
     {"keep": (20, 40, 60, 50)}),
    ("object alone", "resize", dict(), [], {"drop": (30, 70, 40, 12)}),
    ("object and a size", "resize", dict(width=120, height=115), ["--width", "120",
     "--height", "115"], {"drop": (30, 70, 40, 12)}),
    ("object, protected", "remove_object", dict(), [],
     {"drop": (50, 20, 10, 60), "keep": (0, 100, 60, 30)}),
    ("object, size kept", "remove_object", dict(keep_size=True), ["--keep-size"],
     {"drop": (30, 70, 40, 12)}),
    ("faces", "resize", dict(width=150, faces=True), ["--width", "150", "--protect-faces"], {}),
    ("warp", "resize", dict(width=120, height=100, method="warp"),
     ["--width", "120", "--height", "100", "--method", "warp"], {"keep": (20, 40, 60, 50)}),
    ("combined", "resize", dict(width=100, method="combined"),
     ["--width", "100", "--method", "combined"], {}),
    ("combined, both, protected", "resize", dict(width=130, height=90, method="combined"),
     ["--width", "130", "--height", "90", "--method", "combined"], {"keep": (20, 40, 60, 50)}),
    ("combined, wider", "resize", dict(width=190, method="combined"),
     ["--width", "190", "--method", "combined"], {}),
    ("on three threads", "resize", dict(width=130, height=100, threads=3),
     ["--width", "130", "--height", "100", "--threads", "3"], {}),
]


@pytest.mark.parametrize("call, options, arguments, boxes",
                         [case[1:] for case in SAME_AS_SEAMCARVE],
                         ids=[case[0] for case in SAME_AS_SEAMCARVE])
def test_carves_as_seamcarve_does(tmp_path, picture, call, options, arguments, boxes):
    masks = {name: marks(picture, *box) for name, box in boxes.items()}
    option_of = {"keep": "--protect", "drop": "--remove"}
    expected = seamcarve(tmp_path, picture, arguments,
                         {option_of[name]: mask for name, mask in masks.items()})
    before = picture.copy()
    carved = getattr(seamcarving, call)(picture, **options, **masks)
    assert carved.dtype == numpy.uint8 and carved.flags.c_contiguous
    assert carved.shape == expected.shape
    numpy.testing.assert_array_equal(carved, expected)
    numpy.testing.assert_array_equal(picture, before)   # the argument is left as it was


# Any memory layout of the picture and the masks gives the same result as a plain array.
LAYOUTS = [
    ("Fortran order", numpy.asfortranarray),
    ("every other column of a wider array",
     lambda array: numpy.repeat(array, 2, axis=1)[:, ::2]),
    ("upside down, seen the right way up",
     lambda array: numpy.flipud(numpy.flipud(array).copy())),
    ("read-only", lambda array: numpy.lib.stride_tricks.as_strided(array, writeable=False)),
]


@pytest.mark.parametrize("layout", [case[1] for case in LAYOUTS],
                         ids=[case[0] for case in LAYOUTS])
def test_any_memory_layout_carves_alike(picture, layout):
    keep = marks(picture, 10, 10, 50, 30)
    drop = marks(picture, 40, 90, 30, 10)
    plain = seamcarving.resize(picture, 140, 100, keep=keep, drop=drop)
    arranged = layout(picture)
    assert not arranged.flags.c_contiguous or not arranged.flags.writeable
    numpy.testing.assert_array_equal(
        seamcarving.resize(arranged, 140, 100, keep=layout(keep), drop=layout(drop)), plain)


# A mask marks where its values are not 0, whatever their type; -0.0 is 0.
MASK_TYPES = [
    ("uint8 255", lambda mask: mask * numpy.uint8(255)),
    ("int64 -1", lambda mask: mask * numpy.int64(-1)),
    ("uint16 256", lambda mask: (mask * 256).astype(numpy.uint16)),
    ("big-endian int32 1", lambda mask: mask.astype(">i4")),
    ("float, -0.0 elsewhere", lambda mask: numpy.where(mask, 0.5, -0.0)),
    ("float32 NaN", lambda mask: numpy.where(mask, numpy.nan, 0).astype(numpy.float32)),
]


@pytest.mark.parametrize("convert", [case[1] for case in MASK_TYPES],
                         ids=[case[0] for case in MASK_TYPES])
def test_masks_of_numbers_mark_where_not_zero(picture, convert):
    drop = marks(picture, 30, 70, 40, 12)
    keep = marks(picture, 0, 0, 120, 40)
    expected = seamcarving.remove_object(picture, drop, keep)
    numpy.testing.assert_array_equal(
        seamcarving.remove_object(picture, convert(drop), convert(keep)), expected)


def test_reads_and_writes_pictures_as_they_are_in_the_file(tmp_path, picture):
    # PPM is read and written byte for byte, so the rows' order and the channels' show.
    given = tmp_path / "given.ppm"
    write_ppm(given, picture)
    numpy.testing.assert_array_equal(seamcarving.read(str(given)), picture)
    written = tmp_path / "written.ppm"
    seamcarving.write(written, picture[:, ::-1])
    numpy.testing.assert_array_equal(read_ppm(written), picture[:, ::-1])
    lossless = tmp_path / "written.png"
    seamcarving.write(os.fsencode(lossless), picture)
    numpy.testing.assert_array_equal(seamcarving.read(lossless), picture)


# File names are bytes: a name that is not UTF-8 (Latin-1's \xe9), of the file or of its folder,
# given as bytes, as the str that os.listdir gives for it (os.fsdecode: its stray bytes as
# surrogates) or as a pathlib.Path of that str, names the very file for read() and write().
BYTE_NAMES = [
    ("a latin-1 name", b"caf\xe9.ppm"),
    ("in a latin-1 folder", b"fotograf\xedas/in.ppm"),
    ("no encoding at all", b"\xff\xfe/\x80.ppm"),
    ("a utf-8 name", "caf\u00e9.ppm".encode()),
]
PATH_FORMS = [
    ("bytes", lambda path: path),
    ("str", os.fsdecode),
    ("pathlib", lambda path: pathlib.Path(os.fsdecode(path))),
]


@pytest.mark.parametrize("name", [case[1] for case in BYTE_NAMES],
                         ids=[case[0] for case in BYTE_NAMES])
@pytest.mark.parametrize("form", [case[1] for case in PATH_FORMS],
                         ids=[case[0] for case in PATH_FORMS])
def test_reads_and_writes_a_file_whose_name_is_bytes(tmp_path, picture, name, form):
    given = os.path.join(os.fsencode(tmp_path), b"given", name)
    written = os.path.join(os.fsencode(tmp_path), b"written", name)
    for path in (given, written):
        os.makedirs(os.path.dirname(path))
    with open(given, "wb") as file:
        file.write(b"P6\n%d %d\n255\n" % (picture.shape[1], picture.shape[0]) + picture.tobytes())
    numpy.testing.assert_array_equal(seamcarving.read(form(given)), picture)
    seamcarving.write(form(written), picture[::-1])
    assert os.listdir(os.path.dirname(written)) == [os.path.basename(written)]
    with open(written, "rb") as file:
        assert file.read() == b"P6\n%d %d\n255\n" % (picture.shape[1], picture.shape[0]) + \
            picture[::-1].tobytes()


@pytest.mark.parametrize("locale", ["C", "C.UTF-8"])
def test_reads_the_names_os_listdir_gives_under_any_locale(tmp_path, picture, locale):
    folder = os.path.join(os.fsencode(tmp_path), b"fotograf\xedas")
    os.mkdir(folder)
    for name in (b"caf\xe9.ppm", b"\xff.ppm", "na\u00efve.ppm".encode()):
        with open(os.path.join(folder, name), "wb") as file:
            file.write(b"P6\n%d %d\n255\n" % (picture.shape[1], picture.shape[0]) +
                       picture.tobytes())
    listing = ("import os, sys, seamcarving\n"
               "folder = os.fsdecode(sys.argv[1])\n"
               "for name in sorted(os.listdir(folder)):\n"
               "    print(ascii(name), seamcarving.read(os.path.join(folder, name)).shape)\n")
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("LANG", "LC_ALL", "PYTHONUTF8", "PYTHONCOERCECLOCALE")}
    environment["LC_ALL"] = locale
    listed = subprocess.run([sys.executable, "-c", listing, folder], env=environment,
                            capture_output=True, text=True, timeout=120)
    assert listed.returncode == 0, listed.stderr
    shape = str(picture.shape)
    assert listed.stdout.splitlines() == [
        "'caf\\udce9.ppm' " + shape, "'na\\xefve.ppm' " + shape, "'\\udcff.ppm' " + shape]


# Pictures with planes, made of the mountain's part: alpha of every value from opaque to clear
# with a clear hole, 16-bit samples whose low bytes say something of their own, and animations
# whose frames move around a clear hole (a GIF's alpha is one bit, and its clear pixels show the
# frame before, so the hole is clear in every frame).
def _alpha(picture, largest):
    height, width, _ = picture.shape
    ramp = numpy.add.outer(numpy.arange(height) * 613, numpy.arange(width) * 97) % (largest + 1)
    ramp[40:60, 50:90] = 0
    ramp[:, :20] = largest
    return ramp


def _deep(picture):
    low = numpy.arange(picture.size).reshape(picture.shape) * 37 % 256
    return picture.astype(numpy.uint16) * 256 + low.astype(numpy.uint16)


def _frames_of(picture):
    opaque = numpy.dstack([picture, numpy.full(picture.shape[:2], 255, numpy.uint8)])
    frames = numpy.stack([opaque, numpy.roll(opaque, 7, axis=1), numpy.roll(opaque, -5, axis=0)])
    frames[:, 30:50, 100:130, 3] = 0
    return frames


PLANE_SOURCES = {
    "rgba8": lambda picture: numpy.dstack([picture, _alpha(picture, 255).astype(numpy.uint8)]),
    "rgb16": _deep,
    "rgba16": lambda picture: numpy.dstack([_deep(picture),
                                            _alpha(picture, 65535).astype(numpy.uint16)]),
    "frames": _frames_of,
}


def plane_file(folder, picture, source, extension):
    """The source's samples as a file: by hand for a single picture, by the module's writer for
    an animation (which both sides then read alike)."""
    samples = PLANE_SOURCES[source](picture)
    path = folder / ("source" + extension)
    if samples.ndim == 3:
        write_png(path, samples)
    else:
        seamcarving.write(path, samples, delays=[80, 120, 200], loop=2)
    return path


def test_reads_the_planes_as_the_file_holds_them(tmp_path, picture):
    for source in ("rgba8", "rgb16", "rgba16"):
        samples = PLANE_SOURCES[source](picture)
        path = tmp_path / (source + ".png")
        write_png(path, samples)
        image, delays, loop = seamcarving.read(path, planes=True)
        assert image.dtype == samples.dtype and image.flags.c_contiguous, source
        numpy.testing.assert_array_equal(image, samples, err_msg=source)
        assert (delays, loop) == (None, None)
        # Without planes, the 24-bit picture as ever; it is what the planes' BMP holds.
        flat = seamcarving.read(path)
        assert flat.dtype == numpy.uint8 and flat.shape == picture.shape, source
        seamcarving.write(tmp_path / (source + ".bmp"), image)
        numpy.testing.assert_array_equal(seamcarving.read(tmp_path / (source + ".bmp")), flat,
                                         err_msg=source)


def test_reads_an_animation_with_its_delays_and_loop(tmp_path, picture):
    frames = _frames_of(picture)
    for extension in (".gif", ".webp"):
        path = plane_file(tmp_path, picture, "frames", extension)
        read = seamcarving.read(path, planes=True)
        assert read.image.shape == frames.shape and read.image.dtype == numpy.uint8
        assert read.delays == [80, 120, 200] and read.loop == 2
        numpy.testing.assert_array_equal(read.image[..., 3], frames[..., 3], err_msg=extension)
        assert seamcarving.read(path).shape == picture.shape


# What a picture with planes has that the 24-bit picture has not stays beside it: an alpha
# opaque everywhere is left out, as the reader leaves it out of a file.
def test_a_picture_without_planes_reads_as_24_bits(tmp_path, picture):
    opaque = numpy.dstack([picture, numpy.full(picture.shape[:2], 255, numpy.uint8)])
    for name, samples in (("rgb.png", picture), ("opaque.png", opaque)):
        write_png(tmp_path / name, samples)
        image, delays, loop = seamcarving.read(tmp_path / name, planes=True)
        assert image.dtype == numpy.uint8 and (delays, loop) == (None, None)
        numpy.testing.assert_array_equal(image, picture, err_msg=name)


# Each case: the source, the extension of its file and of the outputs, the module's call and
# seamcarve's options for the same carving, and masks by their boxes.
PLANES_AS_SEAMCARVE = [
    ("transparent, smaller", "rgba8", ".png", "resize", dict(width=130, height=100),
     ["--width", "130", "--height", "100"], {}),
    ("transparent, larger", "rgba8", ".png", "resize", dict(width=190, height=135),
     ["--width", "190", "--height", "135"], {}),
    ("transparent, object, size kept", "rgba8", ".png", "remove_object", dict(keep_size=True),
     ["--keep-size"], {"drop": (30, 70, 40, 12)}),
    ("16-bit, smaller, forward energy", "rgb16", ".png", "resize",
     dict(width=125, energy="forward"), ["--width", "125", "--energy", "forward"], {}),
    ("16-bit, larger", "rgb16", ".png", "resize", dict(height=150), ["--height", "150"], {}),
    ("16-bit, object", "rgb16", ".png", "remove_object", dict(), [], {"drop": (50, 20, 10, 60)}),
    ("16-bit RGBA, smaller, heights first", "rgba16", ".png", "resize",
     dict(width=140, height=90, order="height-first"),
     ["--width", "140", "--height", "90", "--rows-first"], {}),
    ("16-bit RGBA, larger", "rgba16", ".png", "resize", dict(width=200, height=130),
     ["--width", "200", "--height", "130"], {}),
    ("16-bit RGBA, object, protected", "rgba16", ".png", "remove_object", dict(), [],
     {"drop": (30, 70, 40, 12), "keep": (0, 100, 60, 30)}),
    ("GIF, smaller", "frames", ".gif", "resize", dict(width=130, height=105),
     ["--width", "130", "--height", "105"], {}),
    ("GIF, larger", "frames", ".gif", "resize", dict(width=185), ["--width", "185"], {}),
    ("GIF, object", "frames", ".gif", "remove_object", dict(), [], {"drop": (30, 70, 40, 12)}),
    ("WebP, smaller, forward energy", "frames", ".webp", "resize",
     dict(height=100, energy="forward"), ["--height", "100", "--energy", "forward"], {}),
    ("WebP, larger", "frames", ".webp", "resize", dict(width=180, height=140),
     ["--width", "180", "--height", "140"], {}),
    ("WebP, object, size kept", "frames", ".webp", "remove_object", dict(keep_size=True),
     ["--keep-size"], {"drop": (50, 20, 10, 60)}),
]


@pytest.mark.parametrize("source, extension, call, options, arguments, boxes",
                         [case[1:] for case in PLANES_AS_SEAMCARVE],
                         ids=[case[0] for case in PLANES_AS_SEAMCARVE])
def test_carves_and_writes_planes_as_seamcarve_does(tmp_path, picture, source, extension, call,
                                                    options, arguments, boxes):
    path = plane_file(tmp_path, picture, source, extension)
    masks = {name: marks(picture, *box) for name, box in boxes.items()}
    option_of = {"keep": "--protect", "drop": "--remove"}
    for name, mask in masks.items():
        mask_path = tmp_path / (name + ".ppm")
        write_ppm(mask_path, mask_picture(mask))
        arguments = arguments + [option_of[name], str(mask_path)]
    theirs = tmp_path / ("seamcarve" + extension)
    subprocess.run([SEAMCARVE, str(path), str(theirs)] + arguments, check=True,
                   capture_output=True, timeout=120)

    given = seamcarving.read(path, planes=True)
    assert given.image.shape == PLANE_SOURCES[source](picture).shape   # the planes are there
    before = given.image.copy()
    carved = getattr(seamcarving, call)(given.image, **options, **masks)
    numpy.testing.assert_array_equal(given.image, before)   # the argument is left as it was
    assert carved.dtype == before.dtype and carved.flags.c_contiguous
    assert carved.ndim == before.ndim and carved.shape[-1] == before.shape[-1]
    mine = tmp_path / ("module" + extension)
    seamcarving.write(mine, carved, delays=given.delays, loop=given.loop)
    expected = seamcarving.read(theirs, planes=True)
    written = seamcarving.read(mine, planes=True)
    numpy.testing.assert_array_equal(written.image, expected.image)
    assert (written.delays, written.loop) == (expected.delays, expected.loop)
    assert mine.read_bytes() == theirs.read_bytes()
    if extension == ".png":   # lossless: the very samples seamcarve wrote
        numpy.testing.assert_array_equal(carved, expected.image)


# Any memory layout and byte order of a picture with planes gives the result of a plain array.
PLANE_LAYOUTS = [
    ("16-bit RGBA, big-endian", "rgba16", lambda array: array.astype(">u2")),
    ("16-bit, Fortran order", "rgb16", numpy.asfortranarray),
    ("frames, every other column of a wider array", "frames",
     lambda array: numpy.repeat(array, 2, axis=2)[:, :, ::2]),
    ("frames, last first, seen the right way", "frames",
     lambda array: array[::-1].copy()[::-1]),
    ("transparent, channels reversed twice", "rgba8",
     lambda array: array[..., ::-1].copy()[..., ::-1]),
]


@pytest.mark.parametrize("source, layout", [case[1:] for case in PLANE_LAYOUTS],
                         ids=[case[0] for case in PLANE_LAYOUTS])
def test_any_memory_layout_of_planes_carves_alike(picture, source, layout):
    samples = PLANE_SOURCES[source](picture)
    drop = marks(picture, 40, 90, 30, 10)
    plain = seamcarving.resize(samples, 140, 130, drop=drop)
    arranged = layout(samples)
    assert not arranged.flags.c_contiguous or arranged.dtype.byteorder == ">"
    numpy.testing.assert_array_equal(seamcarving.resize(arranged, 140, 130, drop=drop), plain)


def test_an_animation_written_as_a_single_picture_keeps_its_first_frame_and_says_so(
        tmp_path, picture):
    frames = _frames_of(picture)
    path = tmp_path / "first.png"
    with pytest.warns(UserWarning, match=r'"%s" holds a single picture: only the first of 3 '
                                         r'frames was written' % re.escape(str(path))):
        seamcarving.write(path, frames, delays=[10, 20, 30])
    numpy.testing.assert_array_equal(seamcarving.read(path, planes=True).image, frames[0])


def test_a_one_pixel_picture_carves_to_itself_and_grows_as_with_seamcarve(tmp_path, picture):
    pixel = picture[:1, :1]
    numpy.testing.assert_array_equal(seamcarving.resize(pixel, 1, 1), pixel)
    numpy.testing.assert_array_equal(seamcarving.resize(pixel, 4, 3),
                                     seamcarve(tmp_path, pixel, ["--width", "4", "--height", "3"]))


# Refusals: the call, what it raises and what the message must say.
def _image():
    return numpy.zeros((12, 16, 3), numpy.uint8)


def _mask(height=12, width=16, dtype=bool):
    return numpy.zeros((height, width), dtype)


def _frames():
    return numpy.zeros((2, 12, 16, 4), numpy.uint8)


def _everything():
    return numpy.ones((12, 16), bool)


REFUSALS = [
    ("a list", lambda: seamcarving.resize([[[0, 0, 0]]], 1), TypeError,
     "image must be a NumPy array of H x W x 3 uint8, not list"),
    ("None", lambda: seamcarving.resize(None, 1), TypeError, "not NoneType"),
    ("floats", lambda: seamcarving.resize(_image().astype(float), 1), TypeError,
     "not float64"),
    ("signed bytes", lambda: seamcarving.resize(_image().astype(numpy.int8), 1), TypeError,
     "not int8"),
    ("grey", lambda: seamcarving.resize(_image()[:, :, 0], 1), ValueError,
     "not of shape (12, 16)"),
    ("five channels", lambda: seamcarving.resize(numpy.zeros((12, 16, 5), numpy.uint8), 1),
     ValueError, "not of shape (12, 16, 5)"),
    ("two channels of uint16",
     lambda: seamcarving.resize(numpy.zeros((12, 16, 2), numpy.uint16), 1), ValueError,
     "image must be a NumPy array of H x W x 3 uint8 (red, green, blue), not of shape "
     "(12, 16, 2); it may also be H x W x 4 (with alpha), of uint16, or F x H x W x 4 uint8"),
    ("32-bit samples", lambda: seamcarving.resize(_image().astype(numpy.uint32), 1), TypeError,
     "image must be a NumPy array of H x W x 3 uint8, not uint32; it may also be"),
    ("frames of uint16", lambda: seamcarving.resize(_frames().astype(numpy.uint16), 1),
     TypeError, "image of frames (F x H x W x 4) must be uint8, not uint16"),
    ("frames without alpha", lambda: seamcarving.resize(_frames()[..., :3], 1), ValueError,
     "image of frames must be F x H x W x 4 (red, green, blue, alpha), not of shape "
     "(2, 12, 16, 3)"),
    ("five dimensions", lambda: seamcarving.resize(_frames()[None], 1), ValueError,
     "not of shape (1, 2, 12, 16, 4)"),
    ("no frames", lambda: seamcarving.resize(_frames()[:0], 1), ValueError,
     "image has shape (0, 12, 16, 4): it needs at least one frame"),
    ("frames without pixels", lambda: seamcarving.resize(_frames()[:, :0], 1), ValueError,
     "image has shape (2, 0, 16, 4): it needs at least one pixel"),
    # Planes count as the reader counts them: 225 million pixels are within the limit of 268
    # million for 24-bit pictures, but not with 16-bit RGBA beside them.
    ("more pixels than can be carved at 16 bits with alpha",
     lambda: seamcarving.resize(numpy.broadcast_to(numpy.uint16(0), (15000, 15000, 4)), 10),
     ValueError, "image has shape (15000, 15000, 4): more than the"),
    ("more frames than can be carved",
     lambda: seamcarving.resize(numpy.broadcast_to(numpy.uint8(0), (100000, 2000, 2000, 4)), 10),
     ValueError, "pixels this machine can carve for an animation of 100000 frames"),
    ("a transparent result too large to carve",
     lambda: seamcarving.resize(numpy.zeros((12, 16, 4), numpy.uint8), 2**31 - 1), ValueError,
     "the result would be 12 x 2147483647 pixels (height x width), more than the"),
    ("a mask over every frame", lambda: seamcarving.resize(_frames(), 8, keep=_mask(2, 12)),
     ValueError, "keep must have the shape of the picture, (12, 16), not (2, 12)"),
    ("planes as a number", lambda: seamcarving.read("/nonexistent/picture.png", planes=1),
     TypeError, "planes must be True or False, not int"),
    ("delays for a single picture",
     lambda: seamcarving.write("/tmp/out.gif", _image(), delays=[100]), ValueError,
     "delays are for an animation's frames, an image of F x H x W x 4, not of shape (12, 16, 3)"),
    ("a delay too few", lambda: seamcarving.write("/tmp/out.gif", _frames(), delays=[100]),
     ValueError, "delays must give one delay a frame, 2, not 1"),
    ("one delay for all", lambda: seamcarving.write("/tmp/out.gif", _frames(), delays=100),
     TypeError, "delays must be None or a sequence of whole numbers (milliseconds), not int"),
    ("delays as text", lambda: seamcarving.write("/tmp/out.gif", _frames(), delays="10"),
     TypeError, "not str"),
    ("a fractional delay",
     lambda: seamcarving.write("/tmp/out.gif", _frames(), delays=[100, 0.5]), TypeError,
     "delays[1] must be a whole number, not float"),
    ("a negative delay", lambda: seamcarving.write("/tmp/out.gif", _frames(), delays=[-5, 1]),
     ValueError, "delays[0] must be at least 0, not -5"),
    ("a loop for a single picture", lambda: seamcarving.write("/tmp/out.gif", _image(), loop=0),
     ValueError, "loop is for an animation's frames, an image of F x H x W x 4"),
    ("a loop past 16 bits", lambda: seamcarving.write("/tmp/out.gif", _frames(), loop=65536),
     ValueError, "loop must be at most 65535, not 65536"),
    ("a single value", lambda: seamcarving.resize(numpy.uint8(3), 1), TypeError,
     "not uint8"),
    ("no rows", lambda: seamcarving.resize(numpy.zeros((0, 16, 3), numpy.uint8), 1),
     ValueError, "image has shape (0, 16, 3): it needs at least one pixel"),
    ("no columns", lambda: seamcarving.remove_object(numpy.zeros((5, 0, 3), numpy.uint8),
                                                     _mask(5, 0)),
     ValueError, "needs at least one pixel"),
    ("more pixels than can be carved",
     lambda: seamcarving.resize(numpy.broadcast_to(numpy.uint8(0), (200000, 200000, 3)), 10),
     ValueError, "image has shape (200000, 200000, 3): more than the"),
    ("width 0", lambda: seamcarving.resize(_image(), 0), ValueError,
     "width must be at least 1, not 0"),
    ("negative height", lambda: seamcarving.resize(_image(), height=-5), ValueError,
     "height must be at least 1, not -5"),
    ("a width past 32 bits", lambda: seamcarving.resize(_image(), 2**31), ValueError,
     "width must be at most 2147483647, not 2147483648"),
    ("a width past 64 bits", lambda: seamcarving.resize(_image(), -10**30), ValueError,
     "width must be at least 1, not -1000000000000000000000000000000"),
    ("a result too large to carve", lambda: seamcarving.resize(_image(), 2**31 - 1),
     ValueError, "the result would be 12 x 2147483647 pixels (height x width), more than"),
    ("a fractional width", lambda: seamcarving.resize(_image(), 10.5), TypeError,
     "width must be None or a whole number, not float"),
    ("a width of True", lambda: seamcarving.resize(_image(), True), TypeError,
     "width must be None or a whole number, not bool"),
    ("a height as text", lambda: seamcarving.resize(_image(), height="8"), TypeError,
     "height must be None or a whole number, not str"),
    ("an unknown energy", lambda: seamcarving.resize(_image(), 8, energy="sobel"), ValueError,
     'energy must be gradient or forward, not "sobel"'),
    ("an energy that is no text", lambda: seamcarving.resize(_image(), 8, energy=None),
     TypeError, "energy must be a str, not NoneType"),
    ("an unknown method", lambda: seamcarving.resize(_image(), 8, method="stretch"),
     ValueError, 'method must be carve or warp or combined, not "stretch"'),
    ("a method that is no text", lambda: seamcarving.resize(_image(), 8, method=1),
     TypeError, "method must be a str, not int"),
    ("an unknown order", lambda: seamcarving.resize(_image(), 8, order="rows-first"),
     ValueError, 'order must be width-first or height-first, not "rows-first"'),
    ("faces as text", lambda: seamcarving.resize(_image(), 8, faces="yes"), TypeError,
     "faces must be True or False, not str"),
    ("no threads", lambda: seamcarving.resize(_image(), 8, threads=0), ValueError,
     "threads must be at least 1, not 0"),
    ("more threads than a carver keeps", lambda: seamcarving.resize(_image(), 8, threads=65),
     ValueError, "threads must be at most 64, not 65"),
    ("threads as text", lambda: seamcarving.remove_object(_image(), _everything(), threads="2"),
     TypeError, "threads must be None or a whole number, not str"),
    ("threads of True", lambda: seamcarving.resize(_image(), 8, threads=True), TypeError,
     "threads must be None or a whole number, not bool"),
    ("keep_size as a number",
     lambda: seamcarving.remove_object(_image(), _everything(), keep_size=1), TypeError,
     "keep_size must be True or False, not int"),
    ("a keep mask too narrow", lambda: seamcarving.resize(_image(), 8, keep=_mask(12, 15)),
     ValueError, "keep must have the shape of the picture, (12, 16), not (12, 15)"),
    ("a drop mask with channels",
     lambda: seamcarving.remove_object(_image(), numpy.zeros((12, 16, 3), bool)), ValueError,
     "drop must have the shape of the picture, (12, 16), not (12, 16, 3)"),
    ("a mask as a list", lambda: seamcarving.resize(_image(), 8, keep=[[1]]), TypeError,
     "keep must be None or a NumPy array of H x W bools or numbers, not list"),
    ("a mask of text", lambda: seamcarving.resize(_image(), 8, drop=_mask(dtype="U1")),
     TypeError, "not <U1"),
    ("a mask of complex numbers",
     lambda: seamcarving.resize(_image(), 8, keep=_mask(dtype=complex)), TypeError,
     "not complex128"),
    ("no object to remove", lambda: seamcarving.remove_object(_image(), None), TypeError,
     "drop must be a NumPy array"),
    ("an empty object", lambda: seamcarving.remove_object(_image(), _mask()), ValueError,
     'The object that "drop" marks is empty'),
    ("an object that is the whole picture",
     lambda: seamcarving.remove_object(_image(), _everything()), ValueError,
     'The object that "drop" marks cannot be removed without removing the whole picture'),
    ("seams only through protected pixels",
     lambda: seamcarving.resize(_image(), 20, keep=_everything()), ValueError,
     '"image": '),
    ("a file that is not there", lambda: seamcarving.read("/nonexistent/picture.png"), OSError,
     "/nonexistent/picture.png"),
    # A name's bytes that are not UTF-8 show as \xNN, whether given as bytes or as the str
    # os.fsdecode makes of them.
    ("a missing file whose name is bytes",
     lambda: seamcarving.read(b"/nonexistent/caf\xe9.png"), OSError,
     'Cannot read "/nonexistent/caf\\xe9.png": there is no such file.'),
    ("a missing file whose name is a str of bytes",
     lambda: seamcarving.read(os.fsdecode(b"/nonexistent/caf\xe9.png")), OSError,
     'Cannot read "/nonexistent/caf\\xe9.png": there is no such file.'),
    ("a missing folder whose name is bytes",
     lambda: seamcarving.write(b"/nonexistent\xe9/out.png", _image()), OSError,
     'Cannot write "/nonexistent\\xe9/out.png": there is no folder "/nonexistent\\xe9".'),
    ("a path that is no path", lambda: seamcarving.read(None), TypeError, "NoneType"),
    ("a format nobody writes", lambda: seamcarving.write("/tmp/out.unknown", _image()),
     OSError, "out.unknown"),
    ("a quality of 0", lambda: seamcarving.write("/tmp/out.jpg", _image(), quality=0),
     ValueError, "quality must be at least 1, not 0"),
    ("a quality of 101", lambda: seamcarving.write("/tmp/out.jpg", _image(), quality=101),
     ValueError, "quality must be at most 100, not 101"),
]


@pytest.mark.parametrize("call, error, message", [case[1:] for case in REFUSALS],
                         ids=[case[0] for case in REFUSALS])
def test_refuses_with_a_message_that_says_what_is_wrong(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert message in str(raised.value)


# The threads a carve runs on change nothing of its pixels: one thread and seven (more than
# this picture's columns give some of them) make the same arrays, for each kind of carve. Two
# Python threads asking for different numbers at once take turns, and each gets its own carve.
THREAD_CARVES = [
    ("narrower and lower", "resize", dict(width=120, height=90), {}),
    ("forward energy, heights first", "resize",
     dict(width=130, height=100, energy="forward", order="height-first"), {}),
    ("wider", "resize", dict(width=190), {}),
    ("protected", "resize", dict(width=110), {"keep": (20, 40, 60, 50)}),
    ("object removed", "remove_object", dict(), {"drop": (30, 70, 40, 12)}),
]


@pytest.mark.parametrize("call, options, boxes", [case[1:] for case in THREAD_CARVES],
                         ids=[case[0] for case in THREAD_CARVES])
def test_one_thread_and_seven_carve_the_same(picture, call, options, boxes):
    masks = {name: marks(picture, *box) for name, box in boxes.items()}
    carve = getattr(seamcarving, call)
    one = carve(picture, **options, **masks, threads=1)
    seven = carve(picture, **options, **masks, threads=7)
    assert numpy.array_equal(one, seven)
    assert numpy.array_equal(one, carve(picture, **options, **masks))


def test_threads_asking_for_different_numbers_at_once_carve_alike(picture):
    expected = seamcarving.resize(picture, 120, 90)
    results = {}
    def carve(threads):
        results[threads] = [seamcarving.resize(picture, 120, 90, threads=threads)
                            for _ in range(3)]
    workers = [threading.Thread(target=carve, args=(threads,)) for threads in (1, 2, 7)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    assert sorted(results) == [1, 2, 7]
    for carved in results.values():
        assert all(numpy.array_equal(one, expected) for one in carved)


# A result larger than the largest picture this program makes: the module and seamcarve refuse
# it alike, before any carving, and name the same limit. seamcarve is told to protect every
# pixel, so that a carve begun all the same stops at its first seam inserted instead of growing
# for hours, and is given half a minute, where its refusal takes milliseconds.
TOO_LARGE = [
    ("a width of 31 bits", dict(width=2**31 - 1), ["--width", str(2**31 - 1)]),
    ("three million wide", dict(width=3000000), ["--width", "3000000"]),
    ("both ways", dict(width=20000, height=20000), ["--width", "20000", "--height", "20000"]),
    ("narrower and far higher", dict(width=100, height=3000000),
     ["--width", "100", "--height", "3000000"]),
]


@pytest.mark.parametrize("options, arguments", [case[1:] for case in TOO_LARGE],
                         ids=[case[0] for case in TOO_LARGE])
def test_a_result_too_large_is_refused_as_seamcarve_refuses_it(tmp_path, picture, options,
                                                               arguments):
    height, width, _ = picture.shape
    size = (options.get("height", height), options.get("width", width))
    with pytest.raises(ValueError) as raised:
        seamcarving.resize(picture, **options)
    refusal = re.fullmatch(r"the result would be (\d+) x (\d+) pixels \(height x width\), "
                           r"more than the (\d+) pixels this machine can carve", str(raised.value))
    assert refusal, str(raised.value)
    assert (int(refusal[1]), int(refusal[2])) == size
    source = tmp_path / "in.ppm"
    write_ppm(source, picture)
    keep = tmp_path / "keep.ppm"
    write_ppm(keep, numpy.full_like(picture, 255))
    output = tmp_path / "out.png"
    run = subprocess.run([SEAMCARVE, str(source), str(output), "--protect", str(keep)]
                         + arguments, capture_output=True, text=True, timeout=30)
    assert run.returncode == 1, run.stderr
    assert ("the size asked, %d x %d pixels, is larger than the largest picture "
            % (size[1], size[0])) in run.stderr
    assert "(%s pixels)." % refusal[3] in run.stderr
    assert not output.exists()


def test_a_failed_write_leaves_no_file(tmp_path):
    target = tmp_path / "picture.jpg"   # JPEG holds at most 65535 columns
    with pytest.raises(OSError, match="picture.jpg"):
        seamcarving.write(target, numpy.zeros((3, 70000, 3), numpy.uint8))
    assert list(tmp_path.iterdir()) == []


def test_help_describes_every_function():
    for function in (seamcarving.resize, seamcarving.remove_object, seamcarving.read,
                     seamcarving.write):
        assert function.__doc__.startswith(function.__name__ + "(")
    assert "H x W x 3" in seamcarving.__doc__
