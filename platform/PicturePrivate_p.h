#pragma once
// Included by every header whose name ends in _p: those headers, where libvips' types may appear,
// are for the picture files of platform_io alone, which define SEAMCARVING_PICTURE_UNITS
// (platform/CMakeLists.txt). Anywhere else they stop the build, so that callers see only
// PictureFormats.h, PictureLibrary.h, PictureReader.h, PictureWriter.h and PictureLoad.h.
#ifndef SEAMCARVING_PICTURE_UNITS
#error "private to the picture files of platform_io: include a header without _p"
#endif
