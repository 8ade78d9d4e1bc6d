#pragma once
// Taking a marked object out of a picture, as seamcarve and the Python module do: seams in the
// direction that needs fewer of them (the object's width or height), one at a time, until no
// marked pixel is left.
#include <functional>
#include <string>

#include "carving/carveOrder.h"

class TSeamCarver;

// Takes the object out of carver, which stands with its Reset pass done and no worker running.
// progress hears every seam (stage Object). Throws Exception naming the mask by maskName when
// nothing is marked or the object cannot be taken out.
void RemoveObject(TSeamCarver& carver, const std::string& maskName,
                  const std::function<void(const TCarveProgress&)>& progress = {});
