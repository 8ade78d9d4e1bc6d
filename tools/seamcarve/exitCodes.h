#pragma once
// seamcarve's exit statuses besides 0, for the command line (main.cpp) and the work it hands to
// its library (command.cpp).
inline constexpr int ExitBadInput = 1;   // unreadable input, too many seams, OUTPUT not writable
inline constexpr int ExitUsage = 2;      // the command line itself is wrong
