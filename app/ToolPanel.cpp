#include "ToolPanel.h"

#include <cstdint>
#include <utility>

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QPalette>
#include <QPushButton>

#include "platform/Panel.h"

TMarkTools BuildMarkTools(TPanel& rightPanel)
{
    // The tools fill the band under trackY (which ends 88 pixels above the panel's bottom at
    // the designed size), in a panel docked at the bottom, so that they stay at the bottom when
    // the window grows.
    auto* const panel = new TPanel(&rightPanel);
    panel->setObjectName("MarkPanel");
    panel->resize(91, 88);
    SetAlign(*panel, alBottom);

    // A pixel smaller than the window's font, so that the two brushes fit side by side.
    QFont toolFont = rightPanel.font();
    toolFont.setPixelSize(10);
    panel->setFont(toolFont);
    const auto tool = [panel](const QString& caption, const char* name, int32_t left, int32_t top,
                              int32_t width) {
        auto* const button = new QPushButton(caption, panel);
        button->setObjectName(name);
        button->setFocusPolicy(Qt::NoFocus);
        SetBounds(*button, left, top, width, 19);
        return button;
    };
    const TMarkTools tools{
        panel,
        tool(QCoreApplication::translate("ToolPanel", "Protect"), "ProtectButton", 1, 3, 43),
        tool(QCoreApplication::translate("ToolPanel", "Remove"), "RemoveButton", 45, 3, 45),
        tool(QCoreApplication::translate("ToolPanel", "Clear marks"), "ClearMarksButton", 1, 24,
             89),
        tool(QCoreApplication::translate("ToolPanel", "Remove object"), "RemoveObjectButton", 1, 45,
             89),
        tool(QCoreApplication::translate("ToolPanel", "Protect faces"), "ProtectFacesButton", 1, 66,
             89),
    };
    for (const auto& [button, colour] : {std::pair{tools.protectButton, QColor(0, 128, 0)},
                                         std::pair{tools.removeButton, QColor(192, 0, 0)}}) {
        button->setCheckable(true);
        QPalette colours = button->palette();
        colours.setColor(QPalette::ButtonText, colour);
        button->setPalette(colours);
    }
    tools.protectButton->setToolTip(
        QCoreApplication::translate("ToolPanel",
                                    "Paint what the seams must keep (left button), erase (right "
                                    "button); the wheel sizes the brush"));
    tools.removeButton->setToolTip(
        QCoreApplication::translate("ToolPanel",
                                    "Paint what the seams should take away (left button), erase "
                                    "(right button); the wheel sizes the brush"));
    tools.removeObjectButton->setToolTip(
        QCoreApplication::translate("ToolPanel", "Carve until nothing marked for removal is left"));
    tools.protectFacesButton->setToolTip(QCoreApplication::translate(
        "ToolPanel", "Mark the faces found in the picture as protected"));
    return tools;
}

QPushButton* SmallToggle(QWidget& panel, const char* caption, const char* name, int32_t left,
                         int32_t top, const QString& tip)
{
    auto* const button = new QPushButton(caption, &panel);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    SetBounds(*button, left, top, 25, 18);
    return button;
}

TPictureTools BuildPictureTools(TPanel& bottomPanel, TPanel& rightPanel)
{
    // trackX and the status line end 29 pixels before the bottom panel's right edge: room for a
    // button 25 pixels wide with two to spare on either side.
    auto* const resizeButton = new QPushButton("\u21F2", &bottomPanel);
    resizeButton->setObjectName("ResizeButton");
    resizeButton->setFocusPolicy(Qt::NoFocus);
    resizeButton->setToolTip(
        QCoreApplication::translate("ToolPanel",
                                    "Resize\u2026: a width and height in pixels, smaller or "
                                    "larger (Ctrl+E)"));
    SetBounds(*resizeButton, 947, 13, 25, 25);
    auto* const forwardButton =
        SmallToggle(bottomPanel, "\u21C9", "ForwardButton", 947, 40,
                    QCoreApplication::translate("ToolPanel",
                                                "Forward energy: the seams break fewer edges (off: "
                                                "gradient energy); the seams taken so far are "
                                                "carved again"));
    for (QPushButton* const button : {resizeButton, forwardButton})
        SetAnchors(*button, akTop | akRight);

    // Right of trackY, which is 33 pixels wide from 32 and ends 88 pixels above the panel's
    // bottom, where the mark tools begin.
    auto* const keepSizeButton =
        SmallToggle(rightPanel, "\u2194", "KeepSizeButton", 65, 676,
                    QCoreApplication::translate("ToolPanel",
                                                "Keep size: once \"Remove object\" has taken the "
                                                "object out, seams are put back to the size "
                                                "before it"));
    SetAnchors(*keepSizeButton, akLeft | akBottom);
    return {resizeButton, forwardButton, keepSizeButton};
}
