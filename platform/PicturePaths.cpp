/*
 * Asks the system about a path through POSIX calls and works out its folder from the text;
 * failures yield default facts, false or a relative folder.
 */
#include "PicturePaths_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace pictures {

TPathFacts FactsOf(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return {};
    TPathFacts facts;
    facts.exists = true;
    facts.folder = S_ISDIR(status.st_mode);
    facts.regular = S_ISREG(status.st_mode);
    facts.readable = access(path.c_str(), R_OK) == 0;
    facts.size = int64_t(status.st_size);
    return facts;
}

bool OpenToRead(QFile& file, const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // AutoCloseHandle hands the descriptor to file only when the open succeeds, so here it is
        // still ours to close.
        close(descriptor);
        return false;
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    std::error_code error;
    std::filesystem::path whole = std::filesystem::absolute(path, error);
    if (error)   // the working folder is gone: the path as given is all there is
        whole = path;
    // Works on the text alone: "/a/b/../c.png" gives "/a", even where b is a symbolic link.
    return whole.lexically_normal().parent_path().string();
}

}   // namespace pictures
