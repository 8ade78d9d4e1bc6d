#pragma once
// A slider in the manner of a desktop toolkit's track bar, on a QSlider.
//
// OnChange is the one notification the window's handlers listen to. It is raised
//  - whenever the position changes, also when the program sets Position or sets a Max that
//    pulls the position into the new range, and
//  - on every scroll notification of the control even when the position did not move: at the
//    end of a drag, and for a key or page step that finds the slider already at its end.
// When it is raised, GetPosition already holds the new value. Qt tells of a move (valueChanged)
// and of the end of a drag (sliderReleased) by different signals, and of a key step before the
// value is taken over (actionTriggered); the slider folds them into OnChange.
//
// A vertical track bar has position 0 at the top, growing downwards, and the down arrow key
// moves it forward, as on the platform this stands in for.
#include <cstdint>

#include <QSlider>

class TTrackBar : public QSlider {
    Q_OBJECT

public:
    enum TTrackBarOrientation { trHorizontal, trVertical };

    explicit TTrackBar(QWidget* parent, TTrackBarOrientation orientation = trHorizontal);

    int32_t GetMin() const { return minimum(); }
    int32_t GetMax() const { return maximum(); }
    // A maximum below the minimum is refused and the old one stays; otherwise the position is
    // pulled into the new range (and OnChange raised if that moves it).
    void SetMax(int32_t value);
    int32_t GetPosition() const { return value(); }
    // Clamped into Min..Max.
    void SetPosition(int32_t value);
    void SetLineSize(int32_t value) { setSingleStep(value); }
    int32_t GetLineSize() const { return singleStep(); }
    void SetPageSize(int32_t value) { setPageStep(value); }
    int32_t GetPageSize() const { return pageStep(); }

    // The centre of the handle as the style draws it, in the slider's own coordinates: where a
    // mouse must press to drag it (the tour and the tests drive the sliders by mouse).
    QPoint HandleCentre() const;

signals:
    void OnChange();

private:
    void ActionTriggered(int action);
};
