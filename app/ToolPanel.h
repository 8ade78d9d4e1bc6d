#pragma once
// The mark tools under trackY: the "Protect" and "Remove" brushes side by side, in their marks'
// colours and checkable, then "Clear marks", "Remove object" and "Protect faces", each a row of
// its own. They take no focus: they are mouse tools, and the keyboard's round keeps the
// design's controls. The window connects them to its handlers.
class QPushButton;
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
