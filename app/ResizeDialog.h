#pragma once
// The Resize dialog: Width and Height in pixels, filled in with the size of the picture in use,
// with the percent of the loaded picture's size beside each and "Keep the proportions", which
// makes either follow the other, and the method that reaches the size (carving/'s
// ResizeMethodNames, seams first) with a line under it saying what the chosen one does; the
// method chosen stays chosen for the next Resize. Width has the focus, so that a size can be typed at once; Enter
// applies, Escape cancels. What Enter carves is what the boxes show: a box follows the other only
// when that one's value changes, not when Enter or Tab merely confirms it. A box left at 0 or
// empty, or a size that the window refuses, keeps the dialog open with what was typed and says
// why. It is opened without a loop of its own (open, not exec): the window
// goes on repainting behind it, and the window hears Applied.
#include <cstdint>
#include <functional>

#include <QDialog>
#include <QSize>

#include "carving/carveOrder.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

class TResizeDialog : public QDialog {
    Q_OBJECT

public:
    // The largest size either box takes: far beyond any memory, so that the refusal comes from
    // the memory check, which names the reason.
    static constexpr int32_t largest = 1000000;

    explicit TResizeDialog(QWidget* parent);

    // Opens the dialog with inUse filled in; loaded is what the percentages count from.
    void Ask(QSize inUse, QSize loaded);
    QSize Chosen() const;
    TResizeMethod Method() const;
    // Asked before the dialog closes with a size of at least 1 pixel each way: false keeps it
    // open (whoever refuses has said why).
    std::function<bool(QSize)> Accepts;

    QSpinBox* const widthBox;
    QSpinBox* const heightBox;
    QCheckBox* const keepProportions;
    QComboBox* const methodBox;
    // What the chosen method does.
    QLabel* const methodLine;

signals:
    // OK or Enter: Chosen is the size asked for.
    void Applied();

protected:
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refuse(const QString& why);
    void Follow(QSpinBox& changed);
    void ShowPercent();
    void ShowMethod();

    QLabel* const widthPercent;
    QLabel* const heightPercent;
    QLabel* const refusal;
    QSize loaded;
    QSize shown;   // the values the boxes held when last heard from
    bool following = false;
};
