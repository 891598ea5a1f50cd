#pragma once

// The player setup dialog: open and close player windows, name them and
// edit their tracks (a live source or a recorded file each), applied to the
// player, which reloads. It shows a PlayerToolState and hands what the user
// does to PlayerToolLogic (player_tool_state.h).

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

    const PlayerToolState& state() const { return logic_.state(); }
    PlayerToolLogic& logic() { return logic_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void wire();
    void show(const PlayerToolState& state);
    // Runs one step of the logic and shows its outcome.
    template <typename Step>
    void run(Step step);
    void hideToMain();

    std::unique_ptr<PlayerToolServices> services_;
    QWidget* mainWindow_;
    PlayerToolLogic logic_;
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
