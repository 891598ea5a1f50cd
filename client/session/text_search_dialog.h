#pragma once

// The text search dialog: a filter for a player's text search, searched at
// once (search mode) or handed to the player for its own search buttons
// (choose mode). It shows a TextSearchState and hands what the user does to
// TextSearchLogic (text_search_state.h).

#include <QWidget>
#include <memory>

#include "client/session/commands/window_hot_keys.h"
#include "client/session/state/client_windows.h"
#include "client/session/text_search_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ostrel {

class AppMod;

class TextSearchDialog final : public QWidget {
public:
    TextSearchDialog(AppMod& app, QWidget* mainWindow, MainWindowHooks* hooks);
    ~TextSearchDialog() override;

    void InitSearch(std::int16_t callerMonitor, std::int16_t targetPlayer, std::int16_t targetNGN,
                    ByteView title, std::uint8_t dialogType);
    void UpdateFilters();
    void LoadLanguage();
    const TextSearchState& state() const { return logic_.state(); }

    void FindClick();
    void CloseClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void show(const TextSearchState& state);
    void updateCaptions();

    AppMod& app_;
    QWidget* mainWindow_;
    MainWindowHooks* hooks_;
    std::unique_ptr<TextSearchServices> services_;
    TextSearchLogic logic_;
    bool showing_ = false;
    bool initialised_ = false;  // InitSearch ran: the title names the source
    WindowKeys keys_{HandOnToHotKeys(app_, StageAfter(ToolWindowKind::TextSearch)),
                     WindowKeys::HandedOnKeys::ReachTheControl};

    QGroupBox* frame1_ = nullptr;
    QLabel* label1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
};

std::unique_ptr<TextSearchWindow> MakeTextSearchWindow(AppMod& app, QWidget* mainWindow,
                                                       MainWindowHooks* hooks);
TextSearchDialog* TextSearchDialogOf(TextSearchWindow& window);

}  // namespace ostrel
