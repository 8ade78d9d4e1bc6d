#pragma once
// The window's own command line, what Qt leaves of it: SeamCarving [--threads N] [PICTURE].
// --threads N carves on N threads, as seamcarve --threads does, in the range every front end
// takes (ThreadsRange); PICTURE is the first other argument, as a file manager's "Open with"
// passes it, and any further names are left alone: the window holds one picture.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TWindowArguments {
    std::optional<int32_t> threads;   // of each carver made from now on (UseCarverSearchLanes)
    std::string picture;              // bytes, as the file system names files; empty for none
};

// arguments as main receives them, the program's name first. Throws Exception with a message
// that names the option and what it needs.
TWindowArguments ReadWindowArguments(const std::vector<std::string>& arguments);
