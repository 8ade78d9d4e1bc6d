#pragma once
// For the picture files of platform_io only: a path is bytes, handed to the file system as it was
// given. Qt names files by QString, which holds only names that are UTF-8: QFile::decodeName
// turns any other byte into U+FFFD, the name of another file or of none. So the checks made
// before libvips is asked, which libvips itself passes by, look at the file through these.
#include <cstdint>
#include <string>

#include <QFile>

#include "PicturePrivate_p.h"

namespace pictures {

// What the file system says of path, symbolic links followed; all false where it says nothing.
struct TPathFacts {
    bool exists = false;
    bool folder = false;
    bool regular = false;
    bool readable = false;   // by this process
    int64_t size = 0;
};
TPathFacts FactsOf(const std::string& path);

// Opens path for reading as file, which then reads it as any QFile; false where it cannot.
bool OpenToRead(QFile& file, const std::string& path);

// The folder that holds path, absolute and without "." or "..".
std::string FolderOf(const std::string& path);

}   // namespace pictures
