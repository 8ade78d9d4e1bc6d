#pragma once
// For the picture files of platform_io only: libvips started once, the warnings its decoders
// send to GLib's log kept for the refusal they explain, its error text made one line, and
// ThreadSanitizer told to look away while this program's thread is inside the library.
#include <string>

#include "PicturePrivate_p.h"

namespace vips {
class VImage;
}

namespace pictures {

// libvips is started once for the whole program. One worker thread per pipeline: the reader
// decodes in the calling thread anyway, and with more the refusals of some damaged files
// (bad CRC or IDAT) came out differently from run to run. The operation cache is off: a file
// read twice must be read twice, since it may have changed in between.
void StartLibrary();

// Collects the first warning of the decoders on this thread while it lives.
class TWarningCapture {
public:
    TWarningCapture();
    ~TWarningCapture();
    TWarningCapture(const TWarningCapture&) = delete;
    TWarningCapture& operator=(const TWarningCapture&) = delete;

    std::string warning;
};

// libvips' error text in one line: its messages end with a line break, and some come in several.
std::string LibraryDetail(const std::string& message, const std::string& warning);

// A text field of the picture's header (such as "magick-format"); empty when it has none.
std::string StringField(const vips::VImage& image, const char* name);

// ThreadSanitizer cannot see how libvips hands work between its threads (GLib's futex-based
// locks), so the codecs' own objects, made on a libvips thread and finished on ours while an
// encoder runs, look raced to it. While this program's thread is inside such a library call,
// its accesses are not recorded; everything the picture files do themselves is still checked.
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

}   // namespace pictures
