/*
 * Builds a manual page in memory from a template, writing it out only once the template has been
 * read through, so an unreadable template leaves an existing page untouched.
 */
#include "troffText.h"

#include <cstdio>
#include <fstream>

std::string Troff(std::string_view text)
{
    std::string escaped;
    for (const char character : text) {
        if (character == '\\')
            escaped += "\\e";
        else if (character == '-')
            escaped += "\\-";
        else
            escaped += character;
    }
    return escaped;
}

std::string Line(const std::string& text)
{
    // Troff has to run before this: it would turn the backslash of the zero-width \& into a
    // visible one.
    return (text.starts_with('.') || text.starts_with('\'') ? "\\&" : "") + text + "\n";
}

int WriteManualPage(int argc, char** argv, const char* name,
                    const std::map<std::string, std::function<std::string()>>& sections)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TEMPLATE PAGE VERSION\n", name);
        return 2;
    }
    std::ifstream templateFile(argv[1]);
    if (!templateFile) {
        std::fprintf(stderr, "%s: cannot read \"%s\"\n", name, argv[1]);
        return 1;
    }
    std::string page;
    std::string line;
    while (std::getline(templateFile, line)) {
        if (const auto section = sections.find(line); section != sections.end()) {
            // The function's text goes in as it is, so it must bring its own final newline.
            page += section->second();
            continue;
        }
        const std::string version = "@PROJECT_VERSION@";
        if (const size_t at = line.find(version); at != std::string::npos)
            line.replace(at, version.size(), argv[3]);
        page += line + "\n";
    }
    std::ofstream pageFile(argv[2], std::ios::binary);
    pageFile << page;
    // Flushing first brings out errors still held in the buffer; a failed open also ends here.
    if (!pageFile.flush()) {
        std::fprintf(stderr, "%s: cannot write \"%s\"\n", name, argv[2]);
        return 1;
    }
    return 0;
}
