/*
 * Holds the rows behind both the F1 list and the manual page's key section, as plain string
 * constants. The macro drops its scope argument and leaves the bare English text, so marking a
 * string changes nothing at run time. Qt looks a translation up by scope and exact source text, so
 * rewording a row here loses its translation until the translation files follow.
 */
#include "WindowKeys.h"

// Qt's marking macro, by which lupdate finds F1's texts for the translations (KeysHelp turns
// them into the window's language); the table is built without Qt, so it is defined here as Qt
// defines it. The manual page's own words stay English and unmarked.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, text) text
#endif

// Hands out a view of the one table, not a copy; callers may keep the pointers, as the rows last
// until the program ends.
std::span<const TWindowKey> WindowKeys()
{
    // Static because the returned span points into it; an automatic array would be gone on return.
    // Row order is output order for the manual page too. A row with two strings leaves pageAction
    // null, and the page then prints action with a full stop added: "Undo" becomes "Undo.". Only
    // the F1 row sets the third string.
    static const TWindowKey keys[] = {
        {QT_TRANSLATE_NOOP("WindowKeys", "Ctrl+O"),
         QT_TRANSLATE_NOOP("WindowKeys", "Load a picture (or drop one onto the window)")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Ctrl+R"),
         QT_TRANSLATE_NOOP("WindowKeys", "Reset: the picture as loaded")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Ctrl+S"),
         QT_TRANSLATE_NOOP("WindowKeys", "Save the picture as it is now")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Ctrl+E"),
         QT_TRANSLATE_NOOP("WindowKeys", "Resize: a width and height in pixels, smaller or larger "
                                         "(Enter applies)")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Ctrl+Z"),
         QT_TRANSLATE_NOOP("WindowKeys", "Undo")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Ctrl+Shift+Z, Ctrl+Y"),
         QT_TRANSLATE_NOOP("WindowKeys", "Redo")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Arrows, Page Up, Page Down, End"),
         QT_TRANSLATE_NOOP("WindowKeys", "Move the slider that has the focus (Tab moves it on)")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Esc"),
         QT_TRANSLATE_NOOP("WindowKeys",
                           "Stop a long request after the seam under way, or a resize")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Ctrl+wheel"),
         QT_TRANSLATE_NOOP("WindowKeys", "Zoom at the pointer")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Ctrl+0"),
         QT_TRANSLATE_NOOP("WindowKeys", "Fit the picture into the view")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Ctrl+1"),
         QT_TRANSLATE_NOOP("WindowKeys", "Show the picture at 100 %")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Wheel, Shift+wheel"),
         QT_TRANSLATE_NOOP("WindowKeys", "Scroll a zoomed picture, or the scroll bars")},
        {QT_TRANSLATE_NOOP("WindowKeys", "\\ (held)"),
         QT_TRANSLATE_NOOP("WindowKeys", "Show the picture as loaded, to compare")},
        {QT_TRANSLATE_NOOP("WindowKeys", ". and ,"),
         QT_TRANSLATE_NOOP("WindowKeys", "An animation's next frame, and the one before")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Protect, Remove"),
         QT_TRANSLATE_NOOP("WindowKeys", "Left button paints the brush's mark, right button "
                                         "erases, the wheel sizes the brush")},
        {QT_TRANSLATE_NOOP("WindowKeys", "Ctrl+Q"),
         QT_TRANSLATE_NOOP("WindowKeys", "Quit")},
        {QT_TRANSLATE_NOOP("WindowKeys", "F1"),
         QT_TRANSLATE_NOOP("WindowKeys", "This list"),
         "List these keys and mouse actions in a box"},
    };
    // The span takes its length from the array's type, so an added row needs no count changed.
    return keys;
}
