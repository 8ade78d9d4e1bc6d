#include "PictureLibrary.h"
#include "PictureLibrary_p.h"

#include <vips/vips8>

#include <mutex>
#include <string>

#include "Exception.h"

namespace pictures {
namespace {

// Warnings that the decoders send to GLib's log rather than to libvips' error buffer (libpng's
// reasons for refusing a file, among others), for the thread that is reading a file.
thread_local std::string* capturedWarning = nullptr;

void OnLibraryMessage(const gchar*, GLogLevelFlags, const gchar* message, gpointer)
{
    // The first warning names the cause; those that follow report its consequences.
    if (capturedWarning && capturedWarning->empty() && message)
        *capturedWarning = message;
}

}   // namespace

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

TWarningCapture::TWarningCapture()
{
    capturedWarning = &warning;
}

TWarningCapture::~TWarningCapture()
{
    capturedWarning = nullptr;
}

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

}   // namespace pictures

std::string PictureLibraryVersion()
{
    pictures::StartLibrary();
    return std::string("libvips ") + vips_version_string();
}
