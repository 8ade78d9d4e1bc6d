#include "troffText.h"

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
    return (text.starts_with('.') || text.starts_with('\'') ? "\\&" : "") + text + "\n";
}
