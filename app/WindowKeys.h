#pragma once
// The window's keys and mouse actions as one table, from which F1's list and the window's manual
// page are both made, so neither can name a key the other lacks. No Qt type here: the manual
// page's generator is built without the window.
#include <span>

struct TWindowKey {
    const char* keys;     // as Qt writes them (Esc, not Escape), so they read as the tooltips do
    const char* action;   // F1's words
    // The manual page's words, where F1's only make sense inside its box.
    const char* pageAction = nullptr;
};

// In F1's order, one to a line there.
std::span<const TWindowKey> WindowKeys();
