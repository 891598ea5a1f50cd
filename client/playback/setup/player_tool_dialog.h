#pragma once

// The player setup dialog: open and close player windows, name them and
// edit their tracks (a live source or a recorded file each), applied to the
// player, which reloads. It keeps and shows a PlayerToolState, hands what
// the user does to the steps of player_tool (player_tool_state.h) with a
// snapshot of the open players read through its services, and carries out
// what a step asks of the players.

#include <QWidget>
#include <memory>

#include "client/foundation/ui/window_keys.h"
#include "client/playback/setup/player_tool_services.h"
#include "client/playback/setup/player_tool_state.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ostrel {

class PlayerToolDialog final : public QWidget {
public:
    // `mainWindow` may be null (the dialog alone in tests).
    PlayerToolDialog(std::unique_ptr<PlayerToolServices> services, QWidget* mainWindow);
    ~PlayerToolDialog() override;

    void Switch(std::int16_t& position);
    void LoadLanguage();
    void SetFile(ByteView path, std::int32_t dateCode);

    // The buttons.
    void OkClick();
    void CancelClick();
    void ApplyClick();

    const PlayerToolState& state() const { return state_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void wire();
    void show(const PlayerToolState& state);
    // Runs one step and shows its outcome.
    template <typename Step>
    void run(Step step);
    PlayerToolSnapshot snapshot() const;
    // The steps that change the players.
    void addTrack();
    void deleteTrack();
    void apply();
    void newPlayer();
    void deletePlayer();
    void hideToMain();

    std::unique_ptr<PlayerToolServices> services_;
    QWidget* mainWindow_;
    PlayerToolState state_;
    bool showing_ = false;
    WindowKeys keys_{*services_, WindowKeys::HandedOnKeys::ReachTheControl};

    QComboBox* playerCombo_ = nullptr;
    QPushButton* newPlayerButton_ = nullptr;
    QPushButton* deletePlayerButton_ = nullptr;
    QGroupBox* playerFrame_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QLabel* trackLabel_ = nullptr;
    QComboBox* trackCombo_ = nullptr;
    QPushButton* addTrackButton_ = nullptr;
    QPushButton* deleteTrackButton_ = nullptr;
    QGroupBox* trackFrame_ = nullptr;
    QRadioButton* sourceOption_ = nullptr;
    QComboBox* sourceCombo_ = nullptr;
    QRadioButton* fileOption_ = nullptr;
    QLineEdit* filePathEdit_ = nullptr;
    QPushButton* chooseFileButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* applyButton_ = nullptr;
};

}  // namespace ostrel
