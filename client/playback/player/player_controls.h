#pragma once

// The playback controls of a player window: the time line, the speed
// slider, play / pause / cancel, jumps, days, live, the day picker, the
// graph and search tracks, the text search and frame search buttons, the
// progress bar and the clock's repeating timer. They show the player's
// PlayerPanel and hand every user action to the player; the program's own
// changes are shown with the widgets' signals blocked, so only a user's
// change reaches the player.

#include <QWidget>
#include <functional>
#include <memory>

#include "client/playback/player/player_panel.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;

namespace ostrel {

class Player;
class TimelineWidget;

class PlayerControls : public QWidget {
public:
    explicit PlayerControls(QWidget* parent = nullptr);
    ~PlayerControls() override;

    // The player the controls drive; null detaches them.
    void setPlayer(Player* player) { player_ = player; }

    void showPanel(const PlayerPanel& panel);
    void showZoomMenu(const ZoomMenuState& menu);
    void focusPlayButton();
    // The captions and tooltips in the current language.
    void loadLanguage();
    // The extra controls (search text, tracks, search and frame buttons).
    void setExtended(bool on);
    bool isExtended() const;
    // The filter button: the window opens the text search dialog to choose one.
    std::function<void()> onChooseFilter;

    TimelineWidget& timeline() { return *timeline_; }
    QTimer& clockTimer() { return *clock_; }
    QSlider& speedSlider() { return *speed_; }
    QDateEdit& dayPicker() { return *day_; }
    QPushButton& playButton() { return *play_; }
    QComboBox& graphTrack() { return *graphTrack_; }
    QLabel& positionLabel() { return *position_; }
    QMenu& zoomMenu() { return *zoomMenu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void build();
    void wire();

    Player* player_ = nullptr;
    TimelineWidget* timeline_ = nullptr;
    QTimer* clock_ = nullptr;
    QGroupBox* speedFrame_ = nullptr;
    QGroupBox* timelineFrame_ = nullptr;
    QGroupBox* extraFrame_ = nullptr;
    QLabel* graphLabel_ = nullptr;
    QLabel* trackLabel_ = nullptr;
    QLabel* filterLabel_ = nullptr;
    QPushButton* chooseFilter_ = nullptr;
    QSlider* speed_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* jumpBack_ = nullptr;
    QPushButton* jumpForward_ = nullptr;
    QPushButton* previousDay_ = nullptr;
    QPushButton* nextDay_ = nullptr;
    QPushButton* live_ = nullptr;
    QDateEdit* day_ = nullptr;
    QLabel* position_ = nullptr;
    QGroupBox* progressFrame_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QComboBox* graphTrack_ = nullptr;
    QComboBox* searchTrack_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QCheckBox* caseSensitive_ = nullptr;
    QPushButton* searchBack_ = nullptr;
    QPushButton* searchForward_ = nullptr;
    QPushButton* previousFrame_ = nullptr;
    QPushButton* nextFrame_ = nullptr;
    QLabel* lock_ = nullptr;
    std::unique_ptr<QMenu> zoomMenu_;
};

}  // namespace ostrel
