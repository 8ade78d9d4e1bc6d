#pragma once
// For the picture files of platform_io only: the first bytes by which a picture file says what it
// is, in one table for both that ask: the length checks, which look into a file only when it is
// the format they know, and the naming of a file whose header ImageMagick could not read.
#include <string>

#include <QByteArray>

#include "PicturePrivate_p.h"

namespace pictures {

// The formats whose files start with a fixed signature (TGA, for one, has none).
enum class TSigned { Png, Jpeg, Ico, Cur, Bmp, Xbm, Xpm, Pcx };

// Whether start, a file's first bytes, begins with the signature of format.
bool StartsAs(const QByteArray& start, TSigned format);

// What ImageMagick will take a file for, from its first bytes, for a file whose header it could
// not read; empty when no format it reads for this program signs the file (TGA has no signature).
std::string MagickFormatBySignature(const std::string& path);

}   // namespace pictures
