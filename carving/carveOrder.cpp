#include "carveOrder.h"

#include "carver/carverKernels.h"

// Qt's marking macro, by which lupdate finds the methods' lines for the window's translations
// (its Resize dialog shows them in the window's language); this library is built without Qt, so
// it is defined here as Qt defines it.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, text) text
#endif

static_assert(ThreadsRange.most == TCarverScratch::MaxLanes,
              "the threads a front end takes are the lanes a carver keeps");

const std::vector<std::pair<const char*, TEnergyKind>>& EnergyNames()
{
    static const std::vector<std::pair<const char*, TEnergyKind>> names = {
        {"gradient", TEnergyKind::Gradient}, {"forward", TEnergyKind::Forward}};
    return names;
}

const std::vector<TResizeMethodName>& ResizeMethodNames()
{
    static const std::vector<TResizeMethodName> names = {
        {"carve", TResizeMethod::Carve,
         QT_TRANSLATE_NOOP("ResizeMethods",
                           "Takes seams out or puts them in, through the parts with the least "
                           "detail.")},
        {"warp", TResizeMethod::Warp,
         QT_TRANSLATE_NOOP("ResizeMethods",
                           "Narrows or widens every column and row of a grid, the more the less "
                           "it holds, so that shapes stay whole and straight lines straight.")},
        {"combined", TResizeMethod::Combined,
         QT_TRANSLATE_NOOP("ResizeMethods",
                           "Takes out the seams that cut no content, trims empty margins and "
                           "warps the rest.")},
    };
    return names;
}
