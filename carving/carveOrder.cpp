#include "carveOrder.h"

const std::vector<std::pair<const char*, TEnergyKind>>& EnergyNames()
{
    static const std::vector<std::pair<const char*, TEnergyKind>> names = {
        {"gradient", TEnergyKind::Gradient}, {"forward", TEnergyKind::Forward}};
    return names;
}
