// The carver's vector kernels in the compiler's generic vectors alone, for processors without
// any of the x86 sets (and, on x86-64, for a build that wants no x86 kernels at all): 4 int32
// lanes a vector, the width every processor with vectors has, built with the default flags.
#define CARVER_LANES 4
#define CARVER_PORTABLE
#define CARVER_NAMESPACE carverKernelsPortable
#define CARVER_NAME "portable"
#include "carver/carverKernelsImpl.inc"
