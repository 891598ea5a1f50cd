#pragma once

// The text search dialog: a filter for a player's text search, searched at
// once (search mode) or handed to the player for its own search buttons
// (choose mode). It shows a TextSearchState and hands what the user does to
// TextSearchLogic (text_search_state.h).

#include <QWidget>
#include <memory>

#include "client/foundation/ui/window_keys.h"
#include "client/playback/search/text_search_services.h"
#include "client/playback/search/text_search_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ostrel {

class TextSearchDialog final : public QWidget {
public:
    // `mainWindow` may be null (the dialog alone in tests).
    TextSearchDialog(std::unique_ptr<TextSearchServices> services, QWidget* mainWindow);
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void show(const TextSearchState& state);
    void updateCaptions();

    std::unique_ptr<TextSearchServices> services_;
    QWidget* mainWindow_;
    TextSearchLogic logic_;
    bool showing_ = false;
    bool initialised_ = false;  // InitSearch ran: the title names the source
    WindowKeys keys_{*services_};

    QGroupBox* filterFrame_ = nullptr;
    QLabel* filterLabel_ = nullptr;
    QComboBox* filterCombo_ = nullptr;
    QLineEdit* definitionEdit_ = nullptr;
    QCheckBox* caseSensitiveCheck_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* filtersButton_ = nullptr;
};

}  // namespace ostrel
