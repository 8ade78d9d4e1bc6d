/*
 * Lets the user enter a new picture size and choose a resize method, and closes with OK only on a
 * size that passes its checks. Ask fills the boxes and opens the dialog; after that a changed box
 * runs one handler, which moves the other box, clears an earlier refusal and renews the
 * percentages. The handler relies on two fields: shown tells a real change from a repeated value,
 * and following mutes Follow while code sets the boxes. OK leads to accept, which keeps the dialog
 * open or lets QDialog close it and Applied go out.
 */
#include "ResizeDialog.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QSpinBox* SizeBox(QWidget* parent, const char* name)
{
    auto* const box = new QSpinBox(parent);
    box->setObjectName(name);
    // From 0, so that a 0 typed stays in the box to be refused, instead of the box going back
    // to the value before without a word.
    box->setRange(0, std::min(SideRange.most, TResizeDialog::largest));
    box->setSuffix(TResizeDialog::tr(" px"));
    box->setAccelerated(true);
    return box;
}

// other's size for a changed one, the proportions of loaded kept: at least 1 pixel.
int32_t Proportional(int32_t changed, int32_t from, int32_t to)
{
    // In double, since the product of two sides can exceed int32_t. With 1600 x 1200 loaded, a
    // width of 400 gives 400 * 1200 / 1600 = 300.
    const double scaled = std::round(double(changed) * to / std::max(from, 1));
    // Clamped before the cast: converting a double beyond int32_t's range is undefined.
    return int32_t(std::clamp(scaled, double(SideRange.least), double(TResizeDialog::largest)));
}
}  // namespace

TResizeDialog::TResizeDialog(QWidget* parent)
    : QDialog(parent), widthBox(SizeBox(this, "widthBox")), heightBox(SizeBox(this, "heightBox")),
      keepProportions(new QCheckBox(tr("&Keep the proportions"), this)),
      methodBox(new QComboBox(this)), methodLine(new QLabel(this)),
      widthPercent(new QLabel(this)), heightPercent(new QLabel(this)), refusal(new QLabel(this))
{
    setObjectName("resizeDialog");
    setWindowTitle(tr("Resize"));
    auto* const grid = new QGridLayout;
    auto* const widthLabel = new QLabel(tr("&Width:"), this);
    auto* const heightLabel = new QLabel(tr("&Height:"), this);
    widthLabel->setBuddy(widthBox);
    heightLabel->setBuddy(heightBox);
    grid->addWidget(widthLabel, 0, 0);
    grid->addWidget(widthBox, 0, 1);
    grid->addWidget(widthPercent, 0, 2);
    grid->addWidget(heightLabel, 1, 0);
    grid->addWidget(heightBox, 1, 1);
    grid->addWidget(heightPercent, 1, 2);
    auto* const methodLabel = new QLabel(tr("&Method:"), this);
    methodLabel->setBuddy(methodBox);
    methodBox->setObjectName("methodBox");
    // Each entry carries its method as item data, which Method reads back, so the order of the
    // list is free to change.
    for (const TResizeMethodName& name : ResizeMethodNames())
        methodBox->addItem(name.word, int(name.method));
    grid->addWidget(keepProportions, 2, 0, 1, 3);
    grid->addWidget(methodLabel, 3, 0);
    grid->addWidget(methodBox, 3, 1, 1, 2);
    grid->addWidget(methodLine, 4, 1, 1, 2);
    methodLine->setObjectName("methodLine");
    methodLine->setWordWrap(true);
    // The entries were added before the signal is connected, so the first method's line has to be
    // filled in here.
    ShowMethod();
    connect(methodBox, &QComboBox::currentIndexChanged, this, [this] { ShowMethod(); });
    auto* const buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Resize"));
    auto* const layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    refusal->setObjectName("refusal");
    refusal->setWordWrap(true);
    refusal->hide();
    layout->addWidget(refusal);
    layout->addWidget(buttons);
    // accept is virtual, so this reaches the override with its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::accepted, this, &TResizeDialog::Applied);
    for (QSpinBox* const box : {widthBox, heightBox}) {
        box->installEventFilter(this);
        connect(box, &QSpinBox::valueChanged, this, [this, box] {
            // Enter and leaving a box announce its value again, changed or not; only a change
            // moves the other box, or Enter would carve a size the boxes did not show.
            const QSize now = Chosen();
            if (now == shown)
                return;
            // Set before Follow, whose setValue enters this handler again for the other box.
            shown = now;
            Follow(*box);
            shown = Chosen();
            refusal->hide();
            refusal->clear();
            ShowPercent();
        });
    }
}

void TResizeDialog::Ask(QSize inUse, QSize size)
{
    // Set before the boxes, because their handler already computes percentages from it.
    loaded = size;
    following = true;   // the size in use as it is, whatever the proportions
    widthBox->setValue(inUse.width());
    heightBox->setValue(inUse.height());
    following = false;
    shown = Chosen();
    refusal->hide();
    refusal->clear();
    // Needed even after the handler: boxes that already held these values send no signal, though
    // loaded may be new.
    ShowPercent();
    open();
    widthBox->setFocus();
    widthBox->selectAll();
}

QSize TResizeDialog::Chosen() const
{
    return {widthBox->value(), heightBox->value()};
}

TResizeMethod TResizeDialog::Method() const
{
    return TResizeMethod(methodBox->currentData().toInt());
}

void TResizeDialog::ShowMethod()
{
    for (const TResizeMethodName& name : ResizeMethodNames())
        if (name.method == Method())
            methodLine->setText(QCoreApplication::translate("ResizeMethods", name.does));
}

void TResizeDialog::Refuse(const QString& why)
{
    refusal->setText(why);
    refusal->show();
}

void TResizeDialog::accept()
{
    const QSize chosen = Chosen();
    if (chosen.width() < 1 || chosen.height() < 1)
        return Refuse(tr("The width and the height are each at least 1 pixel."));
    // Accepts sees only sizes that passed the check above; when it is not set, they all go
    // through.
    if (Accepts && !Accepts(chosen))
        return;
    QDialog::accept();
}

bool TResizeDialog::eventFilter(QObject* watched, QEvent* event)
{
    // An emptied box would go back to its value before on Enter, and that size would be
    // carved unseen: refused here, before the box takes the key.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* const box = qobject_cast<QSpinBox*>(watched);
        // cleanText leaves out the suffix, so a box showing only " px" counts as empty. Returning
        // true keeps the key from the box and from the default button.
        if (box && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
            box->cleanText().trimmed().isEmpty()) {
            Refuse(tr("The width and the height are each at least 1 pixel."));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Without the following guard, rounding could overwrite what was typed: with 1000 x 300 loaded,
// width 5 gives height 2 (1.5 rounded), which would turn the width into 7.
void TResizeDialog::Follow(QSpinBox& changed)
{
    if (following || !keepProportions->isChecked() || loaded.isEmpty())
        return;
    following = true;
    if (&changed == widthBox)
        heightBox->setValue(Proportional(widthBox->value(), loaded.width(), loaded.height()));
    else
        widthBox->setValue(Proportional(heightBox->value(), loaded.height(), loaded.width()));
    following = false;
}

void TResizeDialog::ShowPercent()
{
    // Also keeps the divisions below from a zero side.
    if (loaded.isEmpty())
        return;
    widthPercent->setText(tr("%1 %").arg(100.0 * widthBox->value() / loaded.width(), 0, 'f', 1));
    heightPercent->setText(tr("%1 %").arg(100.0 * heightBox->value() / loaded.height(), 0, 'f', 1));
}
