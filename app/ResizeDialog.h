#pragma once
// The Resize dialog: Width and Height in pixels, filled in with the size of the picture in use,
// with the percent of the loaded picture's size beside each and "Keep the proportions", which
// makes either follow the other. Width has the focus, so that a size can be typed at once; Enter
// applies, Escape cancels. It is opened without a loop of its own (open, not exec): the window
// goes on repainting behind it, and the window hears Applied.
#include <cstdint>

#include <QDialog>
#include <QSize>

class QCheckBox;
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

    QSpinBox* const widthBox;
    QSpinBox* const heightBox;
    QCheckBox* const keepProportions;

signals:
    // OK or Enter: Chosen is the size asked for.
    void Applied();

private:
    void Follow(QSpinBox& changed);
    void ShowPercent();

    QLabel* const widthPercent;
    QLabel* const heightPercent;
    QSize loaded;
    bool following = false;
};
