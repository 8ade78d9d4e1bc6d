#pragma once
// A message as a screen shows it. A file name is bytes, kept as the file system holds them so
// that the file is found again, and may not be UTF-8 (a name made under another encoding); the
// messages that quote such a name are shown through ReadableText, which writes each byte that
// is not part of UTF-8 text, and each control character, as \xNN, as Python's backslashreplace
// does. Valid UTF-8 without control characters comes back unchanged.
#include <string>
#include <string_view>

std::string ReadableText(std::string_view bytes);
