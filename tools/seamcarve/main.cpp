// seamcarve: shrinks a picture file by seam carving without the window, through the same
// carver as the program, for batch use, benchmarks and comparisons with other carvers. This file
// only reads the command line (options.cpp) and answers --help; the work is done by its library
// seamcarve-run.so (command.cpp), loaded once there is work, so that --help and a refused
// command line start in a few milliseconds without libvips and the libraries it brings.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/OwnLibrary.h"
#include "platform/ReadableText.h"
#include "tools/seamcarve/command.h"
#include "tools/seamcarve/exitCodes.h"
#include "tools/seamcarve/options.h"

int main(int argc, char** argv)
{
    TOptions options;
    try {
        options = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const TUsageError& error) {
        std::fprintf(stderr, "seamcarve: %s\nTry \"seamcarve --help\" for more.\n",
                     ReadableText(error.message).c_str());
        return ExitUsage;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    TCommandEntry command = nullptr;
    try {
        command = reinterpret_cast<TCommandEntry>(
            OwnLibrarySymbol(commandLibraryName, commandEntryName, "seamcarve's library"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "seamcarve: %s\n", ReadableText(error.what()).c_str());
        return ExitBadInput;
    }
    return command(options);
}
