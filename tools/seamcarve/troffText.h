#pragma once
// Text for the manual pages' generators (seamcarve's and the window's), set so that troff shows
// it as it is written.
#include <functional>
#include <map>
#include <string>
#include <string_view>

// Text as troff shows it literally: a backslash or a hyphen would otherwise be read as an escape
// or a hyphenation point.
std::string Troff(std::string_view text);
// A line of text; one that starts with a dot or a quote would otherwise be read as a request.
std::string Line(const std::string& text);

// A manual page generator's whole run, `NAME TEMPLATE PAGE VERSION`: the template's lines go to
// the page, a line that is one of sections' names replaced by what its function makes, and
// @PROJECT_VERSION@ by VERSION. Returns the process's exit status (2 for wrong arguments, 1 for a
// file that cannot be read or written), having said why on stderr under name.
int WriteManualPage(int argc, char** argv, const char* name,
                    const std::map<std::string, std::function<std::string()>>& sections);
