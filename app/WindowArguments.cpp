/*
 * Reads the argument list in one pass into a thread count and a picture name, throwing on a
 * malformed option before anything is returned. If the option is repeated, the last value counts.
 */
#include "WindowArguments.h"

#include <charconv>
#include <string_view>

#include "carving/carveOrder.h"
#include "platform/Exception.h"

namespace {

constexpr std::string_view threadsOption = "--threads";

int32_t ThreadsFrom(const std::string& text)
{
    const std::string range = "a whole number from " + std::to_string(ThreadsRange.least) +
                              " to " + std::to_string(ThreadsRange.most);
    int64_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "8x" is caught by end falling
    // short of the text; a number too large for int64_t sets error.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
        value < ThreadsRange.least || value > ThreadsRange.most)
        throw Exception(std::string(threadsOption) + " needs " + range + ", not \"" + text +
                        "\".");
    return int32_t(value);
}

}   // namespace

TWindowArguments ReadWindowArguments(const std::vector<std::string>& arguments)
{
    TWindowArguments given;
    bool pictureSeen = false;
    for (size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == threadsOption) {
            if (index + 1 == arguments.size())
                throw Exception(std::string(threadsOption) + " needs a number of threads after it.");
            // Steps over the value, so that in "--threads 4 a.png" the 4 is not taken for the
            // picture.
            given.threads = ThreadsFrom(arguments[++index]);
        } else if (argument.starts_with(std::string(threadsOption) + "=")) {
            given.threads = ThreadsFrom(argument.substr(threadsOption.size() + 1));
        } else if (!pictureSeen) {
            pictureSeen = true;
            given.picture = argument;
        }
    }
    return given;
}
