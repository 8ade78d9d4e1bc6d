#pragma once
// What seamcarve does once its command line is read: one picture, many, or the version. It
// lives in seamcarve-run.so, a library of seamcarve's own that main.cpp loads only then, so that
// --help and a command line that is refused start without libvips and the hundred libraries it
// brings. Both sides are built together, so TOptions crosses as it is; the entry point alone has
// C linkage, so that it is found by a name that does not mangle.
#include "tools/seamcarve/options.h"

inline constexpr const char* commandLibraryName = "seamcarve-run.so";
inline constexpr const char* commandEntryName = "SeamcarveCommand";
using TCommandEntry = int (*)(const TOptions& options);

// Carries out options (read and not asking for --help) and returns the exit status; what goes
// wrong is said on stderr.
extern "C" int SeamcarveCommand(const TOptions& options);
