#pragma once
// For the picture files of platform_io only: the file a picture is written into before it takes
// the place of the file at the path asked for, so that a failure, a crash or an interruption
// never leaves a half-written file, and the old file's permissions and links outlive the write.
#include <sys/stat.h>

#include <string>

#include "PicturePrivate_p.h"

namespace pictures {

// An empty file ".sc-XXXXXX.EXTENSION" (six random letters or digits) beside the file that path
// leads to once its symbolic links are followed, so that a link stays a link and the file it
// points to gets the new picture. The name is short whatever path's is, and ends in the
// extension, by which libvips chooses the encoder. Until it is put in place or removed, SIGINT,
// SIGTERM and SIGHUP remove it before they end the process (see RemoveReplacementsOnSignals).
//
// Put in place, it keeps what the old file had: its permissions, and its owner and group as far
// as this process may set them; a process that may not give a file away (one not run by root)
// writes it as its own, as sed -i does, rather than refuse the write, and then drops the set-ID
// bits that would otherwise pass to it. Where there was no file, it gets the mode a new file
// gets (0666 less the umask). A hard link's other names keep the old picture, as with any write
// through a rename.
class TFileReplacement {
public:
    // Refuses to write path (RefuseToWrite) when the file cannot be made.
    TFileReplacement(const std::string& path, const std::string& extension);
    // Removes the file unless it was put in place.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    const std::string& Path() const { return temporary; }

    // Gives the file the old one's permissions, flushes it to disk and renames it over the file
    // path leads to, then flushes the folder's entry: a crash leaves the old picture or the new
    // one, never an empty file. Refuses to write path when it cannot.
    void PutInPlace();

private:
    std::string path;        // as asked for: the messages name it
    std::string target;      // where path leads, its symbolic links followed
    std::string temporary;
    struct stat old {};      // the file at target before, when keepsOld
    bool keepsOld = false;
    int entry = -1;          // where the signal handler finds temporary
};

// Gives SIGINT, SIGTERM and SIGHUP a handler that removes the files of every TFileReplacement of
// this process that is neither put in place nor removed, and then ends the process as the
// signal's default action would. Only a signal whose disposition is still the default gets it:
// a host with a handler of its own (Python's interpreter has one for SIGINT, which raises
// KeyboardInterrupt once the write has returned and removed its file) or one that ignores a
// signal keeps its choice. The first TFileReplacement calls it; a further call looks again.
void RemoveReplacementsOnSignals();

}   // namespace pictures
