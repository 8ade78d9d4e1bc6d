#pragma once
// The save command: what Button3Click does with a confirmed name.
#include <string>

class TImageEnVect;
class TSeamCarver;

// Writes the picture carver has in use, without the black bands, in the format fileName's
// extension names, keeping the EXIF data of the file view shows; atomically, so a failure (an
// Exception naming the file and the reason) leaves no file behind. A name that cannot be
// written is refused before the picture is copied. view is refreshed from the pixels written,
// so that what is written is what is shown.
void SavePictureInUse(TSeamCarver& carver, TImageEnVect& view, const std::string& fileName);
