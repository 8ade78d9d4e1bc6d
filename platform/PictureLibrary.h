#pragma once
// The picture library behind the reader and the writer, for whoever names it (seamcarve
// --version).
#include <string>

// The version of the picture library in use, e.g. "libvips 8.14.1".
std::string PictureLibraryVersion();
