#pragma once
// A drawn face that the frontal-face detector finds: hair, skin, brows, eyes, nose and mouth in
// the proportions of a real one, on a grey ground. For the tests of face protection, which
// must not depend on photographs of people.
#include <cstdint>

#include "platform/IEBitmap.h"

// A picture `faces` faces wide, each face about `size` pixels across in a 2 x size square.
TIEBitmap FacePicture(int32_t size, int32_t faces = 1);
