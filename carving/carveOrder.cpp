#include "carveOrder.h"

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
         "Takes seams out or puts them in, through the parts with the least detail."},
        {"warp", TResizeMethod::Warp,
         "Narrows or widens every column and row of a grid, the more the less it holds, so "
         "that shapes stay whole and straight lines straight."},
    };
    return names;
}
