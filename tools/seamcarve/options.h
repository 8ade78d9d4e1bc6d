#pragma once
// seamcarve's options, written down once: the table below makes the --help text, the parser and
// the manual page, so none of the three can say what the others do not.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "carver/seamCarver.h"

struct TOptions {
    std::string input;
    std::string output;
    std::optional<int32_t> columns;
    std::optional<int32_t> rows;
    std::optional<int32_t> width;
    std::optional<int32_t> height;
    std::optional<int32_t> quality;
    bool rowsFirst = false;
    bool keepSize = false;
    std::optional<std::string> protectMask;
    std::optional<std::string> removeMask;
    bool protectFaces = false;
    std::optional<TEnergyKind> energy;
    std::optional<int32_t> threads;   // of each carver (UseCarverSearchLanes)
    bool help = false;
    bool version = false;
    std::optional<std::string> outDir;   // a batch: every path is an input
    std::optional<int32_t> jobs;
    std::optional<std::string> format;
    std::vector<std::string> inputs;
};

// Where an option's value goes; the kind of field says how the value is read: a flag takes none,
// a count a whole number in [least, most], a text any non-empty word, an energy one of choices.
using TOptionField = std::variant<bool TOptions::*, std::optional<int32_t> TOptions::*,
                                  std::optional<std::string> TOptions::*,
                                  std::optional<TEnergyKind> TOptions::*>;

struct TOption {
    std::vector<const char*> names;   // the first is shown; the others are accepted as well
    const char* argument = nullptr;   // the value's name in --help ("N"); none for a flag
    TOptionField field;
    // --help's lines for the option, wrapped as shown there; a line that starts with two spaces
    // is an example command.
    const char* help = "";
    // Where --help starts the first line of that text; a label too long for the usual column
    // has it set by hand, so that it lines up with its long neighbours.
    size_t helpColumn = 16;
    int32_t least = 0;
    int32_t most = INT32_MAX;
    const char* missing = "a number";   // what a refusal calls the value that is not there
    std::vector<std::pair<const char*, TEnergyKind>> choices = {};
    bool inSynopsis = true;   // --help and --version stand alone, not in the usage lines
};

// Options shown together under a heading, with a note after them.
struct TOptionGroup {
    const char* heading;   // empty: the options every run takes
    std::vector<TOption> options;
    const char* note;
};

// The groups in the order --help shows them: a single picture's options, then a batch's.
const std::vector<TOptionGroup>& OptionGroups();

// An option's choices joined by separator: "gradient or forward", "gradient|forward".
std::string ChoiceWords(const TOption& option, const char* separator);

// The --help text.
std::string UsageText();

// A command-line mistake: reported with a pointer to --help, exit status 2.
struct TUsageError {
    std::string message;
};

// Reads the command line (without the program's name); throws TUsageError.
TOptions ParseArguments(const std::vector<std::string>& arguments);
