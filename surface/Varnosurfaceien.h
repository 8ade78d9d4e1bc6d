#pragma once
// A pixel surface laid over a TIEBitmap: its row tables point straight into the bitmap's pixel
// memory, surface row 0 being the bottom row of the picture. The bitmap must outlive the surface
// and keep its pixel memory, size and format meanwhile.
//
// Formats whose bits per pixel the surface cannot describe byte by byte (1-bit grey, 48-bit RGB)
// get no pixel table, and neither does an empty bitmap: a reader must check for the table it
// needs before using it.
#include "surface/Varnosurfacebasic.h"

class TIEBitmap;

class TVarnoSurfaceIen : public TVarnoSurfaceBasic {
public:
    explicit TVarnoSurfaceIen(TIEBitmap& bitmap);
    std::string TypeName() const override { return "TVarnoSurfaceIen"; }
};
