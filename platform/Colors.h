#pragma once
// The system colours the window is drawn in, as the classic desktop theme defines them.
#include <QColor>

inline const QColor clBtnFace{240, 240, 240};
inline const QColor clWindowText{0, 0, 0};
