#include "SaveCommand.h"

#include "carver/seamCarver.h"
#include "platform/IEBitmap.h"
#include "platform/ImageEnVect.h"
#include "platform/PictureWriter.h"

void SavePictureInUse(TSeamCarver& carver, TImageEnVect& view, const std::string& fileName)
{
    CheckWritablePath(fileName);
    // Copied under the carver's lock, between two seams; what is saved is what is shown from
    // now on, also in the middle of a request.
    const TIEBitmap picture = carver.CopyPictureInUse();
    view.Update();
    // Encoded outside the lock, so the worker goes on carving meanwhile.
    TWriteOptions options;
    options.exif = view.GetImageEnIO()->Facts().exif;
    WritePicture(picture, fileName, 0, 0, -1, -1, options);
}
