// The carver's vector kernels for SSE2, which every x86-64 processor has: 4 int32 lanes a
// vector, built with the compiler's default flags.
#define CARVER_LANES 4
#define CARVER_NAMESPACE carverKernelsSse2
#define CARVER_NAME "sse2"
#include "carver/carverKernelsImpl.inc"
