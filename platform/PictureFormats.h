#pragma once
// The picture formats this program reads and writes, as people know them: a name and the file
// extensions. What a machine offers depends on the libvips it has, so the lists are asked of the
// library; the open and save dialogs and the desktop entry are built from them.
#include <string>
#include <vector>

// One entry for each format: its name and its file extensions (without dots), by name.
struct TPictureFormat {
    std::string name;
    std::vector<std::string> extensions;
};
std::vector<TPictureFormat> ReadableFormats();
std::vector<TPictureFormat> WritableFormats();
