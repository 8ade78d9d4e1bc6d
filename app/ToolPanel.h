#pragma once
// The mark tools under trackY: the "Protect" and "Remove" brushes side by side, in their marks'
// colours and checkable, then "Clear marks", "Remove object" and "Protect faces", each a row of
// its own. They take no focus: they are mouse tools, and the keyboard's round keeps the
// design's controls. The window connects them to its handlers.
#include <cstdint>

#include <QString>

class QPushButton;
class QWidget;
class TPanel;

struct TMarkTools {
    TPanel* panel;
    QPushButton* protectButton;
    QPushButton* removeButton;
    QPushButton* clearMarksButton;
    QPushButton* removeObjectButton;
    QPushButton* protectFacesButton;
};

// Makes the tools in a panel of their own docked at the bottom of rightPanel, which owns them.
TMarkTools BuildMarkTools(TPanel& rightPanel);

// A small checkable glyph button out of the tab cycle, as tall as the status line: the view's
// toggles and the energy's.
QPushButton* SmallToggle(QWidget& panel, const char* caption, const char* name, int32_t left,
                         int32_t top, const QString& tip);

// The picture tools, in room the design left free, so that nothing of it moves: "Resize" right of
// trackX and the forward energy toggle right of the status line (in the bottom panel, keeping
// their distance to its right edge), and "Keep size" right of the foot of trackY, just above
// "Remove object" (in the right panel, keeping its distance to the bottom). Glyph buttons whose
// tooltips name them, out of the tab cycle as the mark tools are.
struct TPictureTools {
    QPushButton* resizeButton;
    QPushButton* forwardButton;
    QPushButton* keepSizeButton;
};

TPictureTools BuildPictureTools(TPanel& bottomPanel, TPanel& rightPanel);
