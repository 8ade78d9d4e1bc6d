// seamcarve_manual: writes seamcarve's manual page at build time. The page's own prose comes
// from its template; the synopsis and the options come from the table that makes --help, so the
// page cannot describe options that --help does not, nor miss one that it does.
//   seamcarve_manual TEMPLATE PAGE VERSION
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/seamcarve/options.h"
#include "tools/seamcarve/troffText.h"

namespace {

// A line of an option's text, with the names of values (the option's own, INPUT and OUTPUT)
// in italics, as manual pages set what the user fills in.
std::string TroffWithValues(std::string_view line, std::string_view argument)
{
    std::string text;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = start;
        while (end < line.size() && std::isupper(static_cast<unsigned char>(line[end])))
            ++end;
        const bool wordStart =
            start == 0 || !std::isalnum(static_cast<unsigned char>(line[start - 1]));
        const bool wordEnd =
            end == line.size() || !std::isalnum(static_cast<unsigned char>(line[end]));
        const std::string_view word = line.substr(start, end - start);
        if (end > start && wordStart && wordEnd &&
            (word == argument || word == "INPUT" || word == "OUTPUT")) {
            text += "\\fI" + std::string(word) + "\\fR";
            start = end;
            continue;
        }
        const size_t next = std::max(end, start + 1);
        text += Troff(line.substr(start, next - start));
        start = next;
    }
    return text;
}

std::string Name(const TOption& option)
{
    return Troff(option.names.front());
}

std::string Synopsis()
{
    std::string page = ".B seamcarve\n.I INPUT OUTPUT\n";
    for (const TOption& option : OptionGroups().front().options) {
        if (!option.inSynopsis)
            continue;
        if (!option.argument) {
            page += ".RB [ " + Name(option) + " ]\n";
        } else if (option.choices.empty()) {
            page += ".RB [ " + Name(option) + "\n.IR " + option.argument + " ]\n";
        } else {   // the choices are typed as they stand: bold, between roman bars
            page += ".RB [ \"" + Name(option) + " " + ChoiceWords(option, "\" | \"") + "\" ]\n";
        }
    }
    page += ".br\n";
    bool first = true;
    for (const TOption& option : OptionGroups().back().options) {
        // The first option of a batch is what makes it one, so it is not optional.
        page += first ? ".B seamcarve " + Name(option) + "\n.I " + option.argument + "\n"
                      : ".RB [ " + Name(option) + "\n.IR " + option.argument + " ]\n";
        first = false;
    }
    return page + ".RI [ options ]\n.IR INPUT ...\n";
}

// An option's --help lines as a tagged paragraph: the text filled as sentences, each example
// command on a line of its own.
std::string OptionParagraph(const TOption& option)
{
    std::string page = ".TP\n";
    page += option.argument ? ".BI " + Name(option) + " \" " + option.argument + "\"\n"
                            : ".B " + Name(option) + "\n";
    const std::string_view argument = option.argument ? option.argument : "";
    std::istringstream lines(option.help);
    std::string line;
    bool first = true;
    bool sentenceOpen = false;
    bool afterExample = false;
    while (std::getline(lines, line)) {
        // An example stands indented further than the text, as in --help: the first .RS takes
        // the text's margin, the second adds to it.
        if (line.starts_with("  ")) {
            page += ".RS\n.RS 2\n.nf\n\\fB" + Troff(line.substr(2)) + "\\fR\n.fi\n.RE\n.RE\n";
            afterExample = true;
            sentenceOpen = false;
            continue;
        }
        if (afterExample)   // .RE ends the tagged paragraph; text after it continues at its indent
            page += ".IP\n";
        afterExample = false;
        if (first)
            line[0] = char(std::toupper(static_cast<unsigned char>(line[0])));
        first = false;
        page += Line(TroffWithValues(line, argument));
        sentenceOpen = std::isalnum(static_cast<unsigned char>(line.back())) != 0 ||
                       line.back() == ')';
    }
    // --help's lines end without a full stop where the layout makes one unneeded; prose needs it.
    if (sentenceOpen)
        page.insert(page.size() - 1, ".");
    return page;
}

std::string Options()
{
    std::string page;
    for (const TOptionGroup& group : OptionGroups()) {
        if (*group.heading)
            page += std::string(".SS ") + group.heading + "\n";
        for (const TOption& option : group.options)
            page += OptionParagraph(option);
        if (*group.note)
            page += ".PP\n" + Line(TroffWithValues(group.note, ""));
    }
    return page;
}

}  // namespace

int main(int argc, char** argv)
{
    return WriteManualPage(argc, argv, "seamcarve_manual",
                           {{"@SYNOPSIS@", Synopsis}, {"@OPTIONS@", Options}});
}
