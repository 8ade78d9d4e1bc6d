// The carver's vector kernels for AVX2: 8 int32 lanes a vector. Built with the flags of that
// instruction set (see CMakeLists.txt) and called only where the processor has it.
#define CARVER_LANES 8
#define CARVER_NAMESPACE carverKernelsAvx2
#define CARVER_NAME "avx2"
#include "carver/carverKernelsImpl.inc"
