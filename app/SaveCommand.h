#pragma once
// The save command: what Button3Click does, from the name suggested in the dialog to the file
// written.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/PictureWriter.h"

class TControl;
class TSaveImageEnDialog;
class TSeamCarver;

// The size of a picture written, in pixels, and whether an animation's frames all went in.
struct TSavedSize {
    int32_t width;
    int32_t height;
    TPictureWritten written;
};

// Asks dialog for the name to save the picture loaded from loadedFile under. The dialog
// suggests NAME-carved beside the loaded file, NAME being its base name, in its format where
// the dialog offers that one (else PNG), and starts on that entry of its filter. A name typed
// with an extension that names no format the program writes is refused as seamcarve refuses
// it (an Exception naming the file and the reason) instead of getting the entry's extension
// added; a run of digits after the last dot ("holiday.2024") is a part of the name, not an
// extension. Gives the settled name, or nothing when the dialog was cancelled.
std::optional<std::string> AskSaveName(TSaveImageEnDialog& dialog, const std::string& loadedFile);

// Writes the picture carver has in use, without the black bands, in the format fileName's
// extension names, with exif (the loaded file's EXIF block, or empty) and what the format holds
// of the planes that ride the seams (transparency, 16-bit samples, further frames); atomically,
// so a failure (an Exception naming the file and the reason) leaves no file behind. A name that
// cannot be written is refused before the picture is copied. view is refreshed from the pixels
// written, so that what is written is what is shown. Gives the size written: during a long
// request, the picture as far as it has been carved.
TSavedSize SavePictureInUse(TSeamCarver& carver, TControl& view, const std::string& exif,
                            const std::string& fileName);
