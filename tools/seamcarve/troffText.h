#pragma once
// Text for the manual pages' generators (seamcarve's and the window's), set so that troff shows
// it as it is written.
#include <string>
#include <string_view>

// Text as troff shows it literally: a backslash or a hyphen would otherwise be read as an escape
// or a hyphenation point.
std::string Troff(std::string_view text);
// A line of text; one that starts with a dot or a quote would otherwise be read as a request.
std::string Line(const std::string& text);
