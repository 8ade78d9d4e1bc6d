// SeamCarving_manual: writes the window's manual page at build time. The page's own prose comes
// from its template; the keys and mouse actions come from the table that makes F1's list, so the
// page cannot name a key that F1 does not, nor miss one that it does.
//   SeamCarving_manual TEMPLATE PAGE VERSION
#include <cstdio>
#include <fstream>
#include <string>

#include "app/WindowKeys.h"
#include "tools/seamcarve/troffText.h"

namespace {

// Each key as a tagged paragraph, the keys in bold as they are typed.
std::string Keys()
{
    std::string page;
    for (const TWindowKey& key : WindowKeys()) {
        std::string action = key.pageAction ? key.pageAction : key.action;
        // F1's lines end without a full stop, as a list in a box may; prose needs it.
        if (!action.ends_with('.'))
            action += ".";
        page += ".TP\n.B " + Troff(key.keys) + "\n" + Line(Troff(action));
    }
    return page;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: SeamCarving_manual TEMPLATE PAGE VERSION\n", stderr);
        return 2;
    }
    std::ifstream templateFile(argv[1]);
    if (!templateFile) {
        std::fprintf(stderr, "SeamCarving_manual: cannot read \"%s\"\n", argv[1]);
        return 1;
    }
    std::string page;
    std::string line;
    while (std::getline(templateFile, line)) {
        if (line == "@KEYS@") {
            page += Keys();
            continue;
        }
        const std::string version = "@PROJECT_VERSION@";
        if (const size_t at = line.find(version); at != std::string::npos)
            line.replace(at, version.size(), argv[3]);
        page += line + "\n";
    }
    std::ofstream pageFile(argv[2], std::ios::binary);
    pageFile << page;
    if (!pageFile.flush()) {
        std::fprintf(stderr, "SeamCarving_manual: cannot write \"%s\"\n", argv[2]);
        return 1;
    }
    return 0;
}
