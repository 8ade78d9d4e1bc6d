#include "WindowKeys.h"

std::span<const TWindowKey> WindowKeys()
{
    static const TWindowKey keys[] = {
        {"Ctrl+O", "Load a picture (or drop one onto the window)"},
        {"Ctrl+R", "Reset: the picture as loaded"},
        {"Ctrl+S", "Save the picture as it is now"},
        {"Ctrl+E", "Resize: a width and height in pixels, smaller or larger (Enter applies)"},
        {"Ctrl+Z", "Undo"},
        {"Ctrl+Shift+Z, Ctrl+Y", "Redo"},
        {"Arrows, Page Up, Page Down, End",
         "Move the slider that has the focus (Tab moves it on)"},
        {"Esc", "Stop a long request after the seam under way, or a resize"},
        {"Ctrl+wheel", "Zoom at the pointer"},
        {"Ctrl+0", "Fit the picture into the view"},
        {"Ctrl+1", "Show the picture at 100 %"},
        {"Wheel, Shift+wheel", "Scroll a zoomed picture, or the scroll bars"},
        {"\\ (held)", "Show the picture as loaded, to compare"},
        {". and ,", "An animation's next frame, and the one before"},
        {"Protect, Remove",
         "Left button paints the brush's mark, right button erases, the wheel sizes the brush"},
        {"Ctrl+Q", "Quit"},
        {"F1", "This list", "List these keys and mouse actions in a box"},
    };
    return keys;
}
