// The carver's vector kernels for AVX-512 (F, BW, VL): 16 int32 lanes a vector. Built with the
// flags of that instruction set (see CMakeLists.txt) and called only where the processor has it.
#define CARVER_LANES 16
#define CARVER_NAMESPACE carverKernelsAvx512
#define CARVER_NAME "avx512"
#include "carver/carverKernelsImpl.inc"
