/*
 * Turns one constant table of options into both the help text and the settings of a run. UsageText
 * walks the table to print the synopsis and the option lines between fixed paragraphs;
 * ParseArguments looks an argument's name up in it and stores the value through the entry's
 * pointer to member, so an option added to either group is shown and parsed from the same entry.
 * Rules that span several options are checked once the whole line has been read, and a mistake is
 * thrown as TUsageError. CarveOrderFrom then translates the parsed settings of one picture for the
 * carving.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace {

// The energies' words as the table's choices, from the carving's own list.
std::vector<std::pair<const char*, TChoice>> EnergyChoices()
{
    // Only the pointers to the words are stored, so the strings behind EnergyNames() have to live
    // as long as the table does.
    std::vector<std::pair<const char*, TChoice>> choices;
    for (const auto& [word, kind] : EnergyNames())
        choices.emplace_back(word, kind);
    return choices;
}

// The resize methods' words as the table's choices, from the carving's own list.
std::vector<std::pair<const char*, TChoice>> MethodChoices()
{
    // The entries come from a struct with named members here, hence no structured binding as for
    // the energies; the words are again held by pointer, not copied.
    std::vector<std::pair<const char*, TChoice>> choices;
    for (const TResizeMethodName& name : ResizeMethodNames())
        choices.emplace_back(name.word, name.method);
    return choices;
}

// UsageText puts this between the synopsis and the option lines. The lines are wrapped by hand,
// because nothing wraps them on output.
const char* const description =
    "Resizes the picture INPUT by seam carving and writes the result to OUTPUT, in the\n"
    "format that OUTPUT's extension names (.png, .jpg, .webp, .tiff, .heic, .avif, .jxl,\n"
    ".jp2, .gif, .bmp, .ppm). Removing a vertical seam makes the picture one pixel\n"
    "narrower, removing a horizontal seam one pixel lower; seams run through the parts\n"
    "with the least detail.\n";

const char* const pictures =
    "INPUT may be any picture the picture library reads (JPEG, PNG, HEIC, AVIF, WebP,\n"
    "TIFF, GIF, JPEG XL, JPEG 2000, BMP, TGA, ...). It is stood upright by its EXIF\n"
    "orientation and its colours are converted to sRGB by its ICC profile. The seams are\n"
    "chosen on the picture as it is shown (transparency over white, 8 bits a sample), on\n"
    "every frame of an animation, and INPUT's transparency, 16-bit samples and further\n"
    "frames (GIF, WebP) ride the same seams into OUTPUT as far as OUTPUT's format holds\n"
    "them. What it cannot hold is left out: transparency is flattened onto white (JPEG,\n"
    "BMP, PPM), samples are written with 8 bits, and an animation keeps its first frame;\n"
    "seamcarve says so on the error output when transparency or frames went. OUTPUT is\n"
    "sRGB, tagged as such where its format holds a profile, and keeps INPUT's EXIF data\n"
    "(with the orientation set to upright).\n";

const char* const closing =
    "At least one column and one row of the picture are kept. OUTPUT is written to a\n"
    "temporary file that is renamed at the end, so a failed run leaves no partial file and\n"
    "OUTPUT may be INPUT. A format that cannot hold the picture at its size is refused,\n"
    "never scaled. A progress bar is shown when the error output is a terminal.\n"
    "\n"
    "Exit status: 0 done; 1 INPUT or a mask cannot be read, a mask is not INPUT's size,\n"
    "the picture cannot give the seams asked for or the object cannot be removed without\n"
    "removing everything, or OUTPUT cannot be written (with --out-dir: any picture\n"
    "failed); 2 the command line is wrong.\n";

// A line holds at most 79 characters. Only UsageLines applies this; the help texts in the table
// bring their own line breaks.
constexpr size_t usageWidth = 80;    // the usage lines wrap before this column
// Equal to TOption's default helpColumn, so first and further lines align for labels of usual
// length. Change both together. An entry with helpColumn 18 or 19 starts its first line further
// right, but its other lines still start here.
constexpr size_t helpIndent = 16;    // where an option's further lines of text start

// The position of a group carries meaning: Synopsis and UsageText take front() as the single
// picture's options and back() as the batch's, so a group put between them would be parsed but not
// shown. Entries without a range get SeamCountRange, and the designated initializers must keep the
// order of TOption's members. FindOption hands out pointers into this table, which stay valid
// because it is never changed.
const std::vector<TOptionGroup> optionGroups = {
    {"",
     {
         {.names = {"--columns"}, .argument = "N", .field = &TOptions::columns,
          .help = "remove N vertical seams"},
         {.names = {"--rows"}, .argument = "M", .field = &TOptions::rows,
          .help = "remove M horizontal seams"},
         {.names = {"--width"}, .argument = "W", .field = &TOptions::width,
          .help = "remove vertical seams until the picture is W pixels wide; a W larger\n"
                  "than the picture inserts seams instead: the cheapest seams, each\n"
                  "doubled, at most half the width at a time (protected pixels get none):\n"
                  "  seamcarve in.jpg out.jpg --width 2400",
          .range = SideRange},
         {.names = {"--height"}, .argument = "H", .field = &TOptions::height,
          .help = "the same with horizontal seams, for the height", .range = SideRange},
         {.names = {"--rows-first"}, .field = &TOptions::rowsFirst,
          .help = "remove the horizontal seams first (normally all vertical seams go\n"
                  "first, then all horizontal ones)"},
         {.names = {"--keep-size"}, .field = &TOptions::keepSize,
          .help = "write the picture at its original size, with the removed seams\n"
                  "gathered as black bands at the left and the bottom, as the program's\n"
                  "window shows it"},
         {.names = {"--quality"}, .argument = "Q", .field = &TOptions::quality,
          .help = "quality of a lossy OUTPUT (JPEG, WebP, HEIF, AVIF, JPEG XL, JPEG\n"
                  "2000), 1 to 100; 92 if not given. Lossless formats ignore it.",
          .range = QualityRange},
         {.names = {"--version"}, .field = &TOptions::version,
          .help = "show the version of seamcarve and of its picture library",
          .inSynopsis = false},
         {.names = {"--protect"}, .argument = "MASK", .field = &TOptions::protectMask,
          .help = "keep seams out of the pixels that MASK marks, while seams around\n"
                  "them exist. MASK is a picture of INPUT's size (as shown upright) in\n"
                  "which every pixel that is not black marks; PNG keeps it exact:\n"
                  "  seamcarve in.jpg out.jpg --width 800 --protect people.png",
          .helpColumn = 18, .missing = "a file name"},
         {.names = {"--remove"}, .argument = "MASK", .field = &TOptions::removeMask,
          .help = "take out the object that MASK marks: seams run through its pixels\n"
                  "before any others. Without a size option, seams are removed in the\n"
                  "direction that needs fewer until no marked pixel is left:\n"
                  "  seamcarve in.jpg out.jpg --remove bin.png\n"
                  "with a size option, the size is reached as well",
          .helpColumn = 18, .missing = "a file name"},
         {.names = {"--protect-faces"}, .field = &TOptions::protectFaces,
          .help = "find faces (OpenCV's frontal-face detector from Debian's\n"
                  "opencv-data) and protect them, with a margin, as --protect would;\n"
                  "says how many it found. SEAMCARVE_FACE_CASCADE may name another\n"
                  "cascade file:\n"
                  "  seamcarve group.jpg out.jpg --width 1200 --protect-faces",
          .helpColumn = 19},
         {.names = {"--energy"}, .argument = "E", .field = &TOptions::energy,
          .help = "what a seam costs: gradient (the default) sums the detail of the\n"
                  "pixels it takes out; forward sums the new edges its removal makes\n"
                  "where pixels that were apart come together, so straight lines and\n"
                  "edges across the seams are broken less often:\n"
                  "  seamcarve in.jpg out.jpg --width 800 --energy forward",
          .choices = EnergyChoices()},
         {.names = {"--method"}, .argument = "M", .field = &TOptions::method,
          .help = "how the size is reached: carve (the default) takes seams out or puts\n"
                  "them in; warp narrows or widens every column and row of a grid over\n"
                  "the picture, the more the less it holds, both sides at once, so that\n"
                  "shapes stay whole and straight lines straight; --protect keeps its\n"
                  "pixels' size there, --remove shrinks its pixels most; combined takes\n"
                  "out the seams that cut no content (forward energy), trims margins\n"
                  "that hold none, and warps the rest, so that an empty band gives its\n"
                  "width and the content keeps its shape (--remove takes its object out\n"
                  "by seams first):\n"
                  "  seamcarve in.jpg out.jpg --width 4500 --method warp\n"
                  "  seamcarve in.jpg out.jpg --width 3000 --method combined",
          .choices = MethodChoices()},
         {.names = {"--threads"}, .argument = "N", .field = &TOptions::threads,
          .help = "carve a large picture on N threads (default: one per processor, up to 8)",
          .range = ThreadsRange},
         {.names = {"--help", "-h"}, .field = &TOptions::help, .help = "show this text",
          .inSynopsis = false},
     },
     ""},
    {"Many pictures at once",
     {
         // The first option of a batch is what makes it one, so the usage shows it unbracketed.
         {.names = {"--out-dir"}, .argument = "DIR", .field = &TOptions::outDir,
          .help = "carve every INPUT with the same options into the folder DIR (made\n"
                  "if missing), under the INPUT's file name",
          .missing = "a value"},
         {.names = {"-j", "--jobs"}, .argument = "N", .field = &TOptions::jobs,
          .help = "carve N pictures at the same time (default: one per processor)",
          .range = {1, INT32_MAX}},
         {.names = {"--format"}, .argument = "EXT", .field = &TOptions::format,
          .help = "write the pictures in the format EXT names (png, jpg, ...) instead\n"
                  "of each INPUT's own",
          .missing = "a value"},
     },
     "A picture that fails is reported with its reason and the others are still carved."},
};

// Words such as "[--columns N]" laid out after lead, each line shorter than usageWidth, the
// further lines indented as far as lead reaches.
std::string UsageLines(const std::string& lead, const std::vector<std::string>& words)
{
    // Both leads that Synopsis passes are 17 characters long, so the words of the two usages start
    // in the same column.
    const std::string indent(lead.size(), ' ');
    std::string text = lead;
    size_t lineStart = 0;
    // True while the current line has no word yet: such a word gets no space before it and is
    // never moved to a new line, so one too long for any line is still printed.
    bool first = true;
    for (const std::string& word : words) {
        // The 1 is the space before the word. With 60 characters on the line, a word of 18 makes
        // 79 and stays, while one of 19 makes 80 and wraps.
        if (!first && text.size() - lineStart + 1 + word.size() >= usageWidth) {
            text += "\n";
            // Taken after the newline but before the indent, so the indent counts towards the
            // line's width.
            lineStart = text.size();
            text += indent;
            first = true;
        }
        text += (first ? "" : " ") + word;
        first = false;
    }
    return text + "\n";
}

// An option as the usage lines show it: "--columns N", "--energy gradient|forward".
std::string UsageWord(const TOption& option)
{
    // The first name is the one shown, so the entry for -j and --jobs appears as "-j N".
    const std::string name = option.names.front();
    // Choices win over the argument's letter here, whereas OptionLines prints the letter and
    // leaves the words to the help text.
    if (!option.choices.empty())
        return name + " " + ChoiceWords(option, "|");
    return option.argument ? name + " " + option.argument : name;
}

std::string Synopsis()
{
    // INPUT and OUTPUT form a single word, so a line break cannot fall between them.
    std::vector<std::string> words = {"INPUT OUTPUT"};
    for (const TOption& option : optionGroups.front().options)
        if (option.inSynopsis)
            words.push_back("[" + UsageWord(option) + "]");
    // The list is empty just for the first entry, which therefore stays without brackets;
    // --out-dir has to remain first in its group. The result is "seamcarve --out-dir DIR [-j N]
    // [--format EXT] [options] INPUT...".
    std::vector<std::string> batchWords;
    for (const TOption& option : optionGroups.back().options)
        batchWords.push_back(batchWords.empty() ? UsageWord(option)
                                                : "[" + UsageWord(option) + "]");
    // "[options]" stands for the first group's options, which the line above already spells out.
    batchWords.insert(batchWords.end(), {"[options]", "INPUT..."});
    return UsageLines("Usage: seamcarve ", words) + UsageLines("       seamcarve ", batchWords);
}

std::string OptionLines(const TOptionGroup& group)
{
    std::string text;
    for (const TOption& option : group.options) {
        // Only the first name is printed, so another spelling such as -h is accepted without being
        // listed.
        const std::string label = "  " + std::string(option.names.front()) +
                                  (option.argument ? " " + std::string(option.argument) : "");
        // The maximum guarantees at least one space and keeps the unsigned subtraction below from
        // wrapping around. "  --columns N" has 13 characters and gets 3 spaces up to column 16; "
        // --out-dir DIR" has 15 and gets 1.
        const size_t column = std::max(option.helpColumn, label.size() + 1);
        text += label + std::string(column - label.size(), ' ');
        const std::string_view help = option.help;
        // Using <= lets an empty help text still produce one line, which ends the label's line.
        // After the last piece, end is the text's size, so start becomes size + 1 and the loop
        // stops.
        for (size_t start = 0; start <= help.size();) {
            // find returns npos when no newline is left; the minimum turns that into the end of
            // the text.
            const size_t end = std::min(help.find('\n', start), help.size());
            // The first line follows the label, which is already padded; only the further ones
            // need the indent.
            if (start > 0)
                text += std::string(helpIndent, ' ');
            text += std::string(help.substr(start, end - start)) + "\n";
            start = end + 1;
        }
    }
    return text;
}

// Reads a decimal number that must fill the whole text and lie within allowed, both ends included.
// Throws TUsageError otherwise, naming the option as the user spelled it.
int32_t ParseCount(std::string_view option, std::string_view text, TNumberRange allowed)
{
    const int32_t least = allowed.least;
    const int32_t most = allowed.most;
    const std::string given = "\"" + std::string(text) + "\"";
    // An upper limit of INT32_MAX is treated as no limit in the message, so -j reads "a whole
    // number from 1 up" instead of showing the type's maximum.
    const std::string range = "a whole number from " + std::to_string(least) +
                              (most == INT32_MAX ? " up" : " to " + std::to_string(most));
    // Wider than the result, so that 3000000000 is parsed and then compared with the limit instead
    // of failing in the conversion.
    int64_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12x" parses as 12 but ends
    // early. Empty text has to be excluded by itself, since there end equals the text's end
    // without a digit read.
    const bool whole = end == text.data() + text.size() && !text.empty();
    // A number beyond even 64 bits gives result_out_of_range with end after its digits, so it is
    // reported as too large like one merely above most. This has to come before the general
    // refusal, which would catch both.
    if (whole && (error == std::errc::result_out_of_range || (error == std::errc() && value > most)))
        throw TUsageError{std::string(option) + " needs " + range + ": " + given + " is too large"};
    if (error != std::errc() || !whole || value < least)
        throw TUsageError{std::string(option) + " needs " + range + ", not " + given};
    // The checks above leave a value between two int32_t limits, so the cast loses nothing.
    return int32_t(value);
}

// Names must match exactly, with no abbreviations; null means there is no such option. The pointer
// leads into the constant table, so callers may keep it.
const TOption* FindOption(const std::string& name)
{
    for (const TOptionGroup& group : optionGroups)
        for (const TOption& option : group.options)
            for (const char* const each : option.names)
                if (name == each)
                    return &option;
    return nullptr;
}

}  // namespace

const std::vector<TOptionGroup>& OptionGroups()
{
    return optionGroups;
}

std::string ChoiceWords(const TOption& option, const char* separator)
{
    // No separator goes before the first word, and an option without choices gives an empty
    // string.
    std::string words;
    for (const auto& [word, kind] : option.choices)
        words += (words.empty() ? "" : separator) + std::string(word);
    return words;
}

std::string UsageText()
{
    // The first group's heading and note are not printed, so text placed there would not show up.
    std::string text = Synopsis() + "\n" + description + "\n" + OptionLines(optionGroups.front()) +
                       "\n" + pictures + "\n";
    const TOptionGroup& batch = optionGroups.back();
    // The batch's option lines end with their own newline, so the note follows directly.
    text += std::string(batch.heading) + ":\n" + OptionLines(batch) + batch.note + "\n\n";
    return text + closing;
}

// Reads all arguments first and checks combinations afterwards, so the order of the options on the
// line does not matter for those checks.
TOptions ParseArguments(const std::vector<std::string>& arguments)
{
    TOptions options;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    // The index also moves inside the value lambda below, when an option takes the next argument
    // as its value.
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // A lone "-" and an empty argument count as paths, not options.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            paths.push_back(argument);
            continue;
        }
        // Everything after "--" is a path, which lets a file name begin with a dash: seamcarve --
        // -in.jpg out.jpg.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // --name VALUE and --name=VALUE both work.
        const size_t equals = argument.find('=');
        // Split at the first equals sign, so "--out-dir=a=b" gives the value "a=b". Without one,
        // equals is npos and substr returns the whole argument. A joined "-j4" is looked up as a
        // name of its own and is unknown.
        const std::string name = argument.substr(0, equals);
        // Being optional, it tells "--quality=", with an empty value attached, from "--quality",
        // which takes the next argument.
        std::optional<std::string> attached;
        if (equals != std::string::npos)
            attached = argument.substr(equals + 1);
        const TOption* const option = FindOption(name);
        if (!option)
            throw TUsageError{"unknown option \"" + argument + "\""};
        // What the refusals say is needed: the list of words for an option with choices, otherwise
        // the entry's own phrase, such as "a file name".
        const std::string missing =
            option->choices.empty() ? option->missing : ChoiceWords(*option, " or ");
        // Call this at most once per option, because it may consume an argument. The next argument
        // is taken as it stands, even with a leading dash: "--jobs -5" reaches ParseCount, which
        // refuses -5 as below 1.
        const auto value = [&]() -> std::string {
            if (attached)
                return *attached;
            if (index + 1 == arguments.size())
                throw TUsageError{name + " needs " + missing + " after it"};
            // Advancing the index keeps the loop from reading the value again as a path or an
            // option.
            return arguments[++index];
        };
        // The lambda is compiled once for each kind of member pointer in TOptionField, and the
        // field's type picks the way the value is read. A new kind of field that is not bool, a
        // count or a string lands in the branch for choices.
        std::visit(
            [&](auto field) {
                auto& target = options.*field;
                using TTarget = std::decay_t<decltype(target)>;
                // This must be if constexpr: the other branches assign numbers, strings or
                // enumerators that would not compile for every field type.
                if constexpr (std::is_same_v<TTarget, bool>) {
                    if (attached)
                        throw TUsageError{name + " takes no value"};
                    // Repeating a flag changes nothing, unlike an option with a value.
                    target = true;
                    return;
                } else {
                    // Tested on the field, not the name, so "-j 2 --jobs 3" is refused as well. It
                    // also ensures the field is empty when the choices are searched below.
                    if (target)
                        throw TUsageError{name + " is given twice"};
                    const std::string text = value();
                    if constexpr (std::is_same_v<TTarget, std::optional<int32_t>>) {
                        target = ParseCount(name, text, option->range);
                    } else if constexpr (std::is_same_v<TTarget, std::optional<std::string>>) {
                        // Only an attached or quoted empty value gets here, as in "--format=";
                        // later code can count on a given text having at least one character.
                        if (text.empty())
                            throw TUsageError{name + " needs " + missing + " after it"};
                        target = text;
                    } else {
                        // The assignment converts the TChoice back to the enumeration this field
                        // holds, so an entry's choices must be of the same kind as its field.
                        for (const auto& [word, kind] : option->choices)
                            if (text == word)
                                target = kind;
                        // The field was empty before the search, so if it still is, no word
                        // matched.
                        if (!target)
                            throw TUsageError{name + " needs " + missing + ", not \"" + text +
                                              "\""};
                    }
                }
            },
            option->field);
    }
    // Comes before the checks of combinations and paths, so that --help works alone. A malformed
    // option anywhere on the line has already thrown by now.
    if (options.help || options.version)
        return options;
    // An empty optional compares unequal to Warp, so a line without --method passes. Giving
    // --energy is refused whichever word it has, and when several of these options are given only
    // the first in this order is named.
    if (options.method == TResizeMethod::Warp &&
        (options.energy || options.rowsFirst || options.keepSize))
        throw TUsageError{std::string(options.energy      ? "--energy"
                                      : options.rowsFirst ? "--rows-first"
                                                          : "--keep-size") +
                          " is for carving: --method warp has no seams"};
    if (options.method == TResizeMethod::Combined && (options.energy || options.keepSize))
        throw TUsageError{options.energy
                              ? "--energy is for carving: --method combined's seams count "
                                "forward energy"
                              : "--keep-size is for carving: --method combined makes a new "
                                "picture"};
    // Only the two options for the same side exclude each other; --columns with --height, for
    // example, is accepted.
    if (options.columns && options.width)
        throw TUsageError{"--columns and --width both set the width: give one of them"};
    if (options.rows && options.height)
        throw TUsageError{"--rows and --height both set the height: give one of them"};
    // From here a batch goes its own way: all paths become inputs, even a single one, while input
    // and output stay empty.
    if (options.outDir) {
        if (paths.empty())
            throw TUsageError{"--out-dir needs at least one INPUT"};
        // front() needs a non-empty string, which the parser's refusal of empty text provides.
        // ".png" becomes "png".
        if (options.format && options.format->front() == '.')
            options.format->erase(0, 1);
        options.inputs = paths;
        return options;
    }
    // Reached only without --out-dir. If both options were given, only -j is named, also when it
    // was written as --jobs.
    if (options.jobs || options.format)
        throw TUsageError{std::string(options.jobs ? "-j" : "--format") +
                          " is for many pictures at once: give --out-dir too"};
    // Options may stand before, between or after the two paths; only the order of the paths
    // themselves decides which is INPUT.
    if (paths.size() != 2)
        throw TUsageError{paths.size() < 2 ? "INPUT and OUTPUT are both needed"
                                           : "only INPUT and OUTPUT may stand without an option, "
                                             "but " + std::to_string(paths.size()) +
                                                 " names were given"};
    options.input = paths[0];
    options.output = paths[1];
    return options;
}

// Expects options that passed ParseArguments, which has refused conflicting sizes. A batch leaves
// input empty there, so each of its pictures needs its name set before this call. The protect
// mask, quality and threads are not carried over; Run reads the first two from the options
// directly.
TCarveOrder CarveOrderFrom(const TOptions& options)
{
    TCarveOrder order;
    order.pictureName = options.input;
    order.columns = options.columns;
    order.rows = options.rows;
    order.width = options.width;
    order.height = options.height;
    order.rowsFirst = options.rowsFirst;
    order.keepSize = options.keepSize;
    // The defaults are filled in here and not while parsing, so that ParseArguments can still tell
    // an option that was given from one left out.
    order.energy = options.energy.value_or(TEnergyKind::Gradient);
    order.method = options.method.value_or(TResizeMethod::Carve);
    order.protectFaces = options.protectFaces;
    // The mask itself starts empty; Run fills it with ReadMask once it knows the picture's width
    // and height.
    if (options.removeMask)
        order.remove = TNamedMask{*options.removeMask, {}};
    return order;
}
