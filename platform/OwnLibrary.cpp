#include "OwnLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Exception.h"

namespace {

// The program or module that holds this code, with its links resolved; module is set for a
// module (the Python one, seamcarve's carving), which may have been loaded from anywhere.
std::filesystem::path OwnFile(bool& module)
{
    Dl_info info {};
    link_map* map = nullptr;
    module = dladdr1(reinterpret_cast<void*>(&OwnFile), &info, reinterpret_cast<void**>(&map),
                     RTLD_DL_LINKMAP) != 0 && map && map->l_name && *map->l_name;
    // The program itself is read from /proc, since argv[0] may name it without a folder.
    const std::filesystem::path own = module ? map->l_name : "/proc/self/exe";
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(own, error);
    return error ? own : real;
}

// Where fileName may lie, in the order it is looked for: a program looks where an installation
// puts the libraries for bin, a module beside itself (a wheel, or one of the libraries looking
// for another) and where an installation puts them for the Python module; whatever lives in the
// build tree looks first where the build makes them.
std::vector<std::filesystem::path> Candidates(const std::string& fileName)
{
    bool module = false;
    const std::filesystem::path own = OwnFile(module).parent_path();
    std::vector<std::filesystem::path> candidates;
    const auto add = [&candidates](const std::filesystem::path& path) {
        const std::filesystem::path normal = path.lexically_normal();
        if (std::find(candidates.begin(), candidates.end(), normal) == candidates.end())
            candidates.push_back(normal);
    };
    const std::filesystem::path buildTree = OWN_LIBRARIES_BUILD_TREE;
    if (std::mismatch(buildTree.begin(), buildTree.end(), own.begin(), own.end()).first ==
        buildTree.end())
        add(std::filesystem::path(OWN_LIBRARIES_BUILT) / fileName);
    if (!module) {
        add(own / OWN_LIBRARIES_FROM_PROGRAMS / fileName);
        return candidates;
    }
    add(own / fileName);
#ifdef OWN_LIBRARIES_FROM_MODULE
    add(own / OWN_LIBRARIES_FROM_MODULE / fileName);
#endif
    return candidates;
}

void* LoadLibrary(const std::string& fileName, const std::string& what)
{
    const std::vector<std::filesystem::path> candidates = Candidates(fileName);
    std::string looked;
    for (size_t index = 0; index < candidates.size(); ++index) {
        const std::string candidate = candidates[index].string();
        looked += std::string(index == 0 ? "" : index + 1 < candidates.size() ? ", " : " or ") +
                  "\"" + candidate + "\"";
        if (!std::filesystem::exists(candidates[index]))
            continue;
        if (void* const library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
            return library;
        // dlerror names the file first; the message names it once, in quotes.
        std::string reason = dlerror();
        if (reason.starts_with(candidate + ": "))
            reason.erase(0, candidate.size() + 2);
        throw Exception("Cannot load " + what + " \"" + candidate +
                        "\": it is not a library that this program can load (" + reason + ").");
    }
    throw Exception("Cannot find " + what + " " + fileName + ": " +
                    (candidates.size() == 1 ? "there is no " : "it is at none of ") + looked + ".");
}

}   // namespace

void* OwnLibrarySymbol(const std::string& fileName, const char* symbol, const std::string& what)
{
    static std::mutex loading;
    static std::map<std::string, void*> loaded;   // never closed: their code may still run
    std::lock_guard hold(loading);
    void*& library = loaded[fileName];
    if (!library)
        library = LoadLibrary(fileName, what);
    void* const address = dlsym(library, symbol);
    if (!address)
        throw Exception("Cannot load " + what + " \"" + fileName +
                        "\": it is not the one this program was built with.");
    return address;
}
