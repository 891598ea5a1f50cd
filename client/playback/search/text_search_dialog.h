#pragma once

// The text search dialog: a filter for a player's text search, searched at
// once (search mode) or handed to the player for its own search buttons
// (choose mode). It shows a TextSearchState changed by the steps of
// text_search_state.h and hands the outcome to TextSearchServices.

#include <QWidget>
#include <memory>
#include <vector>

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

// "Find" / "OK" through the services: nothing when the target player is
// gone; its search, or the filter handed over (the dialog then hides).
enum class TextSearchOutcome : std::uint8_t { Nothing, Searched, Chosen };
TextSearchOutcome RunFind(const TextSearchState& state, TextSearchServices& services);
// The filter list's names, in its order.
std::vector<ByteString> FilterNames(const TextSearchServices& services);

class TextSearchDialog final : public QWidget {
public:
    // `mainWindow` may be null (the dialog alone in tests).
    TextSearchDialog(std::unique_ptr<TextSearchServices> services, QWidget* mainWindow);
    ~TextSearchDialog() override;

    void InitSearch(std::int16_t callerMonitor, std::int16_t targetPlayer, std::int16_t targetNGN,
                    ByteView title, std::uint8_t dialogType);
    void UpdateFilters();
    void LoadLanguage();
    const TextSearchState& state() const { return state_; }

    void FindClick();
    void CloseClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void show(const TextSearchState& state);
    void updateCaptions();

    std::unique_ptr<TextSearchServices> services_;
    QWidget* mainWindow_;
    TextSearchState state_;
    bool showing_ = false;
    bool initialised_ = false;  // InitSearch ran: the title names the source
    WindowKeys keys_{*services_, WindowKeys::HandedOnKeys::ReachTheControl};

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
