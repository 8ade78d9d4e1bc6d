#include "PictureSignatures_p.h"

#include <QByteArrayView>
#include <QFile>
#include <QIODevice>

#include <string_view>

#include "PicturePaths_p.h"

namespace pictures {
namespace {

using namespace std::string_view_literals;

// A format's signature, and the name ImageMagick reports for it where the format is read
// through ImageMagick (nullptr where libvips has a loader of its own).
struct TSignature {
    TSigned format;
    const char* magickFormat;
    std::string_view bytes;   // a view, not a C string: some signatures hold zero bytes
};

// Searched in this order; no signature begins another.
const TSignature signatures[] = {
    {TSigned::Png, nullptr, "\x89PNG\r\n\x1a\n"sv},
    {TSigned::Jpeg, nullptr, "\xFF\xD8"sv},
    {TSigned::Ico, "ICO", "\0\0\x01\0"sv},
    {TSigned::Cur, "CUR", "\0\0\x02\0"sv},
    {TSigned::Bmp, "BMP", "BM"sv},
    {TSigned::Xbm, "XBM", "#define"sv},
    {TSigned::Xpm, "XPM", "/* XPM */"sv},
    {TSigned::Pcx, "PCX", "\x0a"sv},
};

bool Begins(const QByteArray& start, const TSignature& signature)
{
    const std::string_view bytes = signature.bytes;
    return start.startsWith(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

}   // namespace

bool StartsAs(const QByteArray& start, TSigned format)
{
    for (const TSignature& signature : signatures)
        if (signature.format == format)
            return Begins(start, signature);
    return false;
}

std::string MagickFormatBySignature(const std::string& path)
{
    QFile file;
    if (!OpenToRead(file, path))
        return {};
    const QByteArray start = file.read(16);
    for (const TSignature& signature : signatures)
        if (signature.magickFormat && Begins(start, signature))
            return signature.magickFormat;
    return {};
}

}   // namespace pictures
