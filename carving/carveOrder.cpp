#include "carveOrder.h"

#include "carver/carverKernels.h"

static_assert(ThreadsRange.most == TCarverScratch::MaxLanes,
              "the threads a front end takes are the lanes a carver keeps");

const std::vector<std::pair<const char*, TEnergyKind>>& EnergyNames()
{
    static const std::vector<std::pair<const char*, TEnergyKind>> names = {
        {"gradient", TEnergyKind::Gradient}, {"forward", TEnergyKind::Forward}};
    return names;
}
