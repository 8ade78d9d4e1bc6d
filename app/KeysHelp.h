#pragma once
// What the window tells a person about its keys and mouse actions: each control's tooltip names
// its keys, and F1 lists them all in a message box (through the application object, so that it
// is answered like every other box).
#include <QString>

class TForm1;

// The keys and the mouse actions of WindowKeys' table, one to a line, as a table of rich
// text whose actions line up in a column.
QString KeysHelpText();
// Gives the design's controls tooltips with their keys, and has F1 show KeysHelpText.
void AddKeysHelp(TForm1& form);
