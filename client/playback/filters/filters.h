#pragma once

// The filter editor: the program's named search filters, one at a time in a
// name and a definition box, with New, Delete and Apply. Every change goes
// to the list at once; the window only shows its FiltersState
// (filters_state.h) and hands the clicks to the functions that change it.

#include <QWidget>
#include <memory>
#include <optional>

#include "client/foundation/ui/window_keys.h"
#include "client/playback/filters/filters_services.h"
#include "client/playback/filters/filters_state.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ostrel {

class Filters : public QWidget {
public:
    // `mainWindow` (may be null) is the Qt parent and the frame of
    // single-window mode.
    Filters(std::unique_ptr<FiltersServices> services, QWidget* mainWindow);
    ~Filters() override;

    // Shows the editor (placed by the display mode when it was hidden),
    // refills it and selects the first filter.
    void Switch();
    void LoadLanguage();

    const FiltersState& state() const { return state_; }

    // The controls, for tests.
    QComboBox& filterCombo() { return *filterCombo_; }
    QLineEdit& nameBox() { return *nameBox_; }
    QLineEdit& definitionBox() { return *definitionBox_; }
    QPushButton& newButton() { return *newButton_; }
    QPushButton& deleteButton() { return *deleteButton_; }
    QPushButton& applyButton() { return *applyButton_; }
    QPushButton& closeButton() { return *closeButton_; }
    QGroupBox& setupFrame() { return *setupFrame_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void render();
    // A button's change made on the list.
    void change(const std::optional<FilterChange>& asked);

    std::unique_ptr<FiltersServices> services_;
    QWidget* mainWindow_;
    FiltersState state_;
    WindowKeys keys_{*services_, WindowKeys::HandedOnKeys::StayHere};
    QComboBox* filterCombo_;
    QGroupBox* setupFrame_;
    QLabel* nameLabel_;
    QLineEdit* nameBox_;
    QLabel* definitionLabel_;
    QLineEdit* definitionBox_;
    QPushButton* newButton_;
    QPushButton* deleteButton_;
    QPushButton* applyButton_;
    QPushButton* closeButton_;
};

}  // namespace ostrel
