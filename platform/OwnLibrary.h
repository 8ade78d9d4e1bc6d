#pragma once
// The program's own libraries that are loaded only when their work is asked for, so that a
// start that does not need them (seamcarve --help, a carve without faces) does not map the
// libraries they bring: seamcarve's carving (libvips and a hundred more) and the face detector
// (OpenCV). Each is looked for from the folder of the program or module asking for it: beside
// it (a wheel), where an installation puts it for bin's programs and for the Python module, and
// for whatever lives in the build tree, where the build makes it. A library that is found
// nowhere, or found but not loaded, is named in the exception.
#include <string>

// The address of symbol in the library fileName, loaded once and kept for the process's life.
// what names the library in refusals ("the face detector's library").
void* OwnLibrarySymbol(const std::string& fileName, const char* symbol, const std::string& what);
