#include "TrackBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

TTrackBar::TTrackBar(QWidget* parent, TTrackBarOrientation orientation)
    : QSlider(orientation == trVertical ? Qt::Vertical : Qt::Horizontal, parent)
{
    // The platform's defaults.
    setRange(0, 10);
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::NoTicks);
    setTracking(true);
    if (orientation == trVertical) {
        // Qt puts a vertical slider's minimum at the bottom and lets the up key raise it.
        setInvertedAppearance(true);
        setInvertedControls(true);
    }
    connect(this, &QSlider::valueChanged, this, &TTrackBar::OnChange);
    connect(this, &QSlider::sliderReleased, this, &TTrackBar::OnChange);
    connect(this, &QSlider::actionTriggered, this, &TTrackBar::ActionTriggered);
}

void TTrackBar::ActionTriggered(int action)
{
    // Qt reports an action before it takes the new position over as the value. When the
    // position moves, valueChanged follows and raises OnChange with the new value in place.
    // When a key or page step cannot move (the slider stands at its end), this is the only
    // notice of it. A drag is told by its moves and by its end (sliderReleased); pressing the
    // handle (a SliderMove without movement) is no scroll notification of its own.
    if (action != QAbstractSlider::SliderNoAction && action != QAbstractSlider::SliderMove &&
        sliderPosition() == value())
        emit OnChange();
}

void TTrackBar::SetMax(int32_t value)
{
    if (value < minimum())
        return;
    setMaximum(value);
}

void TTrackBar::SetPosition(int32_t value)
{
    setValue(value);
}

QPoint TTrackBar::HandleCentre() const
{
    // The slider's own style options, so that direction and inverted appearance are taken
    // into account exactly as when the slider itself hit-tests a press.
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)
        .center();
}
