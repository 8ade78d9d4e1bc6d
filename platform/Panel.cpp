/*
 * Places child widgets in two ways: docked controls are cut as strips off the parent's rectangle
 * by a layout, and free ones get fixed bounds that an event filter can correct when the parent is
 * resized. SetAlign finds or creates the parent's TAlignLayout and adds the control to it; Qt then
 * calls setGeometry, which shares out the space. A control's size is read once, at docking, so it
 * must be set before SetAlign. SetBounds is likewise a single placement, and only SetAnchors makes
 * a control follow later resizes.
 */
#include "Panel.h"

#include <algorithm>
#include <cassert>

#include <QEvent>

TAlignLayout::TAlignLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The window's size is set by the program, not derived from what it holds.
    setSizeConstraint(QLayout::SetNoConstraint);
}

// Frees the layout items but not the controls: a QWidgetItem does not own its widget, which
// belongs to its parent widget.
TAlignLayout::~TAlignLayout() = default;

void TAlignLayout::AddControl(QWidget* control, TAlign align)
{
    assert(align != alNone && "a control without alignment is placed, not docked");
    // A client-aligned control gets its height stored here too, but neither setGeometry nor
    // sizeHint reads it.
    const int32_t extent = align == alLeft || align == alRight ? control->width() : control->height();
    addChildWidget(control);
    docked.push_back({std::make_unique<QWidgetItem>(control), align, extent});
    invalidate();
}

void TAlignLayout::addItem(QLayoutItem* item)
{
    docked.push_back({std::unique_ptr<QLayoutItem>(item), alClient, 0});
    invalidate();
}

QLayoutItem* TAlignLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? docked[size_t(index)].item.get() : nullptr;
}

// Ownership passes to the caller. The item is released before the erase, which would otherwise
// delete it along with its entry.
QLayoutItem* TAlignLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* const item = docked[size_t(index)].item.release();
    docked.erase(docked.begin() + index);
    invalidate();
    return item;
}

// Sums the strips in each direction; client-aligned controls add nothing. A top strip 30 high and
// a left one 120 wide give 120 x 30.
QSize TAlignLayout::sizeHint() const
{
    int32_t width = 0;
    int32_t height = 0;
    for (const TDocked& control : docked) {
        if (control.align == alLeft || control.align == alRight)
            width += control.extent;
        else if (control.align == alTop || control.align == alBottom)
            height += control.extent;
    }
    return {width, height};
}

void TAlignLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    QRect rest = rect;
    // The edges are served in this order, each in the order the controls were added; what is
    // left at the end belongs to the client-aligned controls.
    for (const TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (const TDocked& control : docked) {
            if (control.align != align)
                continue;
            QRect area = rest;
            switch (align) {
            case alTop:
                // The clamp lets a strip shrink to what is left when the parent is too small, so
                // the remainder never gets a negative size.
                area.setHeight(std::min(control.extent, rest.height()));
                // QRect's bottom() is the last row inside, hence the 1. In a 400 x 300 parent a
                // top strip of 30 covers rows 0 to 29 and the rest starts at 30; a bottom strip of
                // 20 then starts at 299 + 1 - 20 = 280.
                rest.setTop(area.bottom() + 1);
                break;
            case alBottom:
                area.setTop(rest.bottom() + 1 - std::min(control.extent, rest.height()));
                rest.setBottom(area.top() - 1);
                break;
            case alLeft:
                area.setWidth(std::min(control.extent, rest.width()));
                rest.setLeft(area.right() + 1);
                break;
            case alRight:
                area.setLeft(rest.right() + 1 - std::min(control.extent, rest.width()));
                rest.setRight(area.left() - 1);
                break;
            // A client-aligned control gets the whole rest without reducing it, so several of them
            // share one rectangle.
            default: break;
            }
            if (QWidget* const widget = control.item->widget())
                widget->setGeometry(area);
        }
    }
}

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::NoFrame);
}

// The line narrows the contents rectangle by a pixel on each side. SetBounds measures from that
// rectangle when it is called, so choose the border before placing controls.
void TPanel::SetBorderStyle(TBorderStyle style)
{
    if (style == bsSingle) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);   // drawn in the text colour
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

void SetAlign(QWidget& control, TAlign align)
{
    QWidget* const parent = control.parentWidget();
    assert(parent && "a docked control needs a parent");
    // TAlignLayout does not declare Q_OBJECT, so qobject_cast could not be used to recognise it.
    auto* layout = dynamic_cast<TAlignLayout*>(parent->layout());
    if (!layout) {
        assert(!parent->layout() && "the parent already has a layout of another kind");
        layout = new TAlignLayout(parent);
    }
    layout->AddControl(&control, align);
}

void SetBounds(QWidget& control, int32_t left, int32_t top, int32_t width, int32_t height)
{
    const QPoint origin =
        control.parentWidget() ? control.parentWidget()->contentsRect().topLeft() : QPoint();
    control.setGeometry(origin.x() + left, origin.y() + top, width, height);
}

namespace {
// Watches a control's parent and puts the control back at its anchored distances after every
// resize. It is a child of the control, so it goes with it.
class TAnchorKeeper : public QObject {
public:
    TAnchorKeeper(QWidget& control, int anchors)
        : QObject(&control), control(control), anchors(anchors)
    {
        const QRect client = control.parentWidget()->contentsRect();
        const QRect bounds = control.geometry();
        // Distances are differences between last pixels: in a parent 400 wide, a control ending at
        // column 389 gets 399 - 389 = 10. At width 500 its right edge goes to 499 - 10 = 489.
        rightMargin = client.right() - bounds.right();
        bottomMargin = client.bottom() - bounds.bottom();
        control.parentWidget()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == control.parentWidget() && event->type() == QEvent::Resize)
            Follow();
        // The event is only observed; returning true would keep the parent from handling its own
        // resize.
        return false;
    }

private:
    void Follow()
    {
        const QRect client = control.parentWidget()->contentsRect();
        QRect bounds = control.geometry();
        if (anchors & akRight) {
            // With both sides anchored the left edge stays and the width changes, down to one
            // pixel at least. The stored margin is untouched, so the control regains its width
            // when the parent grows again. With the right side alone, the control moves at
            // constant width.
            if (anchors & akLeft)
                bounds.setRight(std::max(client.right() - rightMargin, bounds.left()));
            else
                bounds.moveRight(client.right() - rightMargin);
        }
        if (anchors & akBottom) {
            if (anchors & akTop)
                bounds.setBottom(std::max(client.bottom() - bottomMargin, bounds.top()));
            else
                bounds.moveBottom(client.bottom() - bottomMargin);
        }
        control.setGeometry(bounds);
    }

    QWidget& control;
    const int anchors;
    int rightMargin = 0;
    int bottomMargin = 0;
};
}  // namespace

void SetAnchors(QWidget& control, int anchors)
{
    assert(control.parentWidget() && "a control is anchored to its parent");
    // The control owns the keeper as its QObject parent, so no pointer is kept here.
    new TAnchorKeeper(control, anchors);
}
