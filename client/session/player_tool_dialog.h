#pragma once

// The player setup dialog: open and close player windows, name them and
// edit their tracks (a live source or a recorded file each), applied to the
// player, which reloads. It shows a PlayerToolState and hands what the user
// does to PlayerToolLogic (player_tool_state.h).

#include <QWidget>
#include <memory>

#include "client/session/commands/window_hot_keys.h"
#include "client/session/player_tool_state.h"
#include "client/session/state/client_windows.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ostrel {

class AppMod;

class PlayerToolDialog final : public QWidget {
public:
    // `mainWindow` may be null (the dialog alone in tests); `hooks` too.
    PlayerToolDialog(AppMod& app, QWidget* mainWindow, MainWindowHooks* hooks);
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

    AppMod& app_;
    QWidget* mainWindow_;
    MainWindowHooks* hooks_;
    std::unique_ptr<PlayerToolServices> services_;
    PlayerToolLogic logic_;
    bool showing_ = false;
    WindowKeys keys_{HandOnToHotKeys(app_, StageAfter(ToolWindowKind::PlayerTool)),
                     WindowKeys::HandedOnKeys::ReachTheControl};

    QComboBox* combo1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLabel* label2_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QPushButton* command4_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QRadioButton* option1_ = nullptr;
    QComboBox* combo3_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QPushButton* command5_ = nullptr;
    QPushButton* command6_ = nullptr;
    QPushButton* command7_ = nullptr;
    QPushButton* command8_ = nullptr;
};

std::unique_ptr<PlayerToolWindow> MakePlayerToolWindow(AppMod& app, QWidget* mainWindow,
                                                       MainWindowHooks* hooks);

// The dialog of a window MakePlayerToolWindow made; null for any other.
PlayerToolDialog* PlayerToolDialogOf(PlayerToolWindow& window);

}  // namespace ostrel
