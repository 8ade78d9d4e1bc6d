#pragma once
// Panels and the docking of controls by alignment, in the manner of a desktop toolkit's Align
// property: a control aligned to an edge keeps its designed height (for top and bottom) or width
// (for left and right) and takes the whole length of that edge; a client-aligned control fills
// what the others leave. Controls without alignment keep their place and size when the parent
// is resized. Positions are given in the parent's client area, which for a panel with a border
// begins inside the border.
#include <cstdint>
#include <memory>
#include <vector>

#include <QFrame>
#include <QLayout>

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TBorderStyle { bsNone, bsSingle };

class TAlignLayout : public QLayout {
public:
    explicit TAlignLayout(QWidget* parent);
    ~TAlignLayout() override;

    // Docks control, a child of the layout's widget, with its current size as the designed one.
    void AddControl(QWidget* control, TAlign align);

    void addItem(QLayoutItem* item) override;   // what Qt adds is client-aligned
    int count() const override { return int(docked.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect& rect) override;

private:
    struct TDocked {
        std::unique_ptr<QLayoutItem> item;
        TAlign align;
        int32_t extent;   // designed height (top, bottom) or width (left, right)
    };
    std::vector<TDocked> docked;   // in the order added, which decides among equal alignments
};

// A plain panel: no bevel, flat, and with bsSingle a one-pixel line as its border. It takes the
// colour of its parent.
class TPanel : public QFrame {
    Q_OBJECT

public:
    explicit TPanel(QWidget* parent);
    void SetBorderStyle(TBorderStyle style);
};

// Docks control against the edges of its parent, creating the parent's docking layout on first
// use; the parent must not have another layout.
void SetAlign(QWidget& control, TAlign align);

// Places control at (left, top) of its parent's client area with the given size.
void SetBounds(QWidget& control, int32_t left, int32_t top, int32_t width, int32_t height);

// Which edges of its parent a control without alignment keeps its distance to, in the manner of
// a desktop toolkit's Anchors: left and top by default, so that it keeps its place and size.
// Anchored to both left and right it stretches with its parent's width; to both top and bottom,
// with its height.
enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

// Keeps control's current distances to the anchored edges of its parent's client area from now
// on, whenever the parent is resized. Call it once the control and its parent have their
// designed places and sizes.
void SetAnchors(QWidget& control, int anchors);
