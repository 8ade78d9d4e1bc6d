#pragma once
// seamcarve's options, written down once: the table below makes the --help text, the parser and
// the manual page, so none of the three can say what the others do not. The carving's numbers
// take their ranges from the carving's order (carving/carveOrder.h), which the other front ends
// take them from as well; CarveOrderFrom translates a single picture's options into that order.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "carver/seamCarver.h"
#include "carving/carveOrder.h"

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
    std::optional<TResizeMethod> method;
    std::optional<int32_t> threads;   // of each carver (UseCarverSearchLanes)
    bool help = false;
    bool version = false;
    std::optional<std::string> outDir;   // a batch: every path is an input
    std::optional<int32_t> jobs;
    std::optional<std::string> format;
    std::vector<std::string> inputs;
};

// Where an option's value goes; the kind of field says how the value is read: a flag takes none,
// a count a whole number in range, a text any non-empty word, an energy or a method one of
// choices.
using TOptionField = std::variant<bool TOptions::*, std::optional<int32_t> TOptions::*,
                                  std::optional<std::string> TOptions::*,
                                  std::optional<TEnergyKind> TOptions::*,
                                  std::optional<TResizeMethod> TOptions::*>;

// A choice's value, one of the kinds a choice field holds.
struct TChoice {
    constexpr TChoice(TEnergyKind energy) : value(int32_t(energy)) {}
    constexpr TChoice(TResizeMethod method) : value(int32_t(method)) {}
    constexpr operator TEnergyKind() const { return TEnergyKind(value); }
    constexpr operator TResizeMethod() const { return TResizeMethod(value); }
    int32_t value;
};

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
    TNumberRange range = SeamCountRange;
    const char* missing = "a number";   // what a refusal calls the value that is not there
    std::vector<std::pair<const char*, TChoice>> choices = {};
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

// What options ask of their INPUT, with the remove mask named by its file and not yet read
// (the order's masks are the caller's to read once the picture's size is known).
TCarveOrder CarveOrderFrom(const TOptions& options);
