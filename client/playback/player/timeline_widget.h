#pragma once

// The player's time line: the activity graph stretched to the widget's
// width, the marker at the model's value and the user's selection. It shows
// a TimelineModel and reports the user's input on the model's scale
// (0..TimelineModel::kMaximum, whatever the width):
//   - left button: hold start, the marker follows the pointer, and on
//     release hold end and the value chosen;
//   - Shift + left drag marks a selection, a plain click clears it;
//   - right button: the pop-up menu; pointer moves; keys.

#include <QImage>
#include <QWidget>
#include <functional>

#include "client/playback/player/player_panel.h"

namespace ostrel {

class TimelineWidget : public QWidget {
public:
    explicit TimelineWidget(QWidget* parent = nullptr);

    void setModel(const TimelineModel& model);
    const TimelineModel& model() const { return model_; }

    // The scale value under x (pixels from the left edge), within 0..kMaximum.
    std::int32_t scaleAt(int x) const;
    // The pixel column of a scale value.
    int columnOf(std::int32_t value) const;

    std::function<void()> onHoldStart;
    std::function<void()> onHoldEnd;
    std::function<void(std::int32_t)> onValueChosen;
    std::function<void(std::int32_t)> onPointerMoved;
    std::function<void(bool, std::int32_t, std::int32_t)> onSelectionChanged;
    std::function<void()> onRightButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Marker, Selection };

    TimelineModel model_;
    QImage picture_;  // the model's picture, made again only for a new one
    Drag drag_ = Drag::None;
    std::int32_t selectionAnchor_ = 0;
};

}  // namespace ostrel
