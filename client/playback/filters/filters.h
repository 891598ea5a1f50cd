#pragma once

// The filter editor: the program's named search filters, one at a time in a
// name and a definition box, with New, Delete and Apply. Every change goes
// to the list at once; the window only shows its FiltersState
// (filters_state.h) and hands the clicks to the functions that change it.

#include <QWidget>
#include <memory>

#include "client/foundation/ui/window_keys.h"
#include "client/playback/filters/filters_state.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ostrel {

// The rest of the client as the filter editor needs it.
class FiltersClient {
public:
    virtual ~FiltersClient() = default;
    virtual FilterListAccess& FilterList() = 0;
    // After every Apply, New and Delete: the list is saved and the text
    // search dialog refreshed when it is visible.
    virtual void FiltersChanged() = 0;
    virtual void MainWindowToFront() = 0;
    // Ctrl+Tab moves the focus on; other handed-on keys go to the hot keys.
    virtual void HandleKey(int qtKey, int qtModifiers) = 0;
    // The close box: the editor is unloaded (its widget deleted later).
    virtual void Unload() = 0;
    virtual bool SingleWindowMode() const = 0;
};

class Filters : public QWidget {
public:
    // `mainWindow` (may be null) is the Qt parent and the frame of
    // single-window mode.
    Filters(std::unique_ptr<FiltersClient> client, QWidget* mainWindow);
    ~Filters() override;

    // Shows the editor (placed by the display mode when it was hidden),
    // refills it and selects the first filter.
    void Switch();
    void LoadLanguage();

    const FiltersState& state() const { return state_; }

    // The controls, for tests.
    QComboBox& filterCombo() { return *combo1_; }
    QLineEdit& nameBox() { return *text2_; }
    QLineEdit& definitionBox() { return *text3_; }
    QPushButton& newButton() { return *command3_; }
    QPushButton& deleteButton() { return *command4_; }
    QPushButton& applyButton() { return *command1_; }
    QPushButton& closeButton() { return *command2_; }
    QGroupBox& setupFrame() { return *frame1_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void render();
    void changed(bool listChanged);

    std::unique_ptr<FiltersClient> client_;
    QWidget* mainWindow_;
    FiltersState state_;
    WindowKeys keys_{[this](int key, int modifiers) { client_->HandleKey(key, modifiers); },
                     WindowKeys::HandedOnKeys::StayHere};
    QComboBox* combo1_;
    QGroupBox* frame1_;
    QLabel* label2_;
    QLineEdit* text2_;
    QLabel* label3_;
    QLineEdit* text3_;
    QPushButton* command3_;
    QPushButton* command4_;
    QPushButton* command1_;
    QPushButton* command2_;
};

}  // namespace ostrel
