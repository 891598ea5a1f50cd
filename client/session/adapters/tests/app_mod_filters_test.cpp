// The filter editor as the client state holds it: every change goes to
// Filters.kf at once and refreshes the text search dialog while it shows.

#include "client/session/adapters/app_mod_filters.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "client/playback/filters/filters.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/recording_tools.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

class AppModFiltersTest : public ::testing::Test {
protected:
    static ClientWindowFactories Factories() {
        ClientWindowFactories f;
        f.textSearch = [] { return std::make_unique<test::RecordingTextSearch>(); };
        return f;
    }
    test::RecordingTextSearch& Search() {
        return dynamic_cast<test::RecordingTextSearch&>(app.tools().TextSearch());
    }
    // setText alone does not emit textEdited, which Qt keeps for the user's own typing, so the
    // signal is sent by hand to make the editor see an edit.
    static void Type(QLineEdit& box, const QString& text) {
        box.setText(text);
        Q_EMIT box.textEdited(text);
    }
    Filters& Editor() {
        Filters* editor = nullptr;
        // The editor is a window of its own, so it is looked for among the application's top-level
        // widgets; only a visible one counts, which means Switch must have shown it first.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<Filters*>(w); f != nullptr && f->isVisible()) editor = f;
        EXPECT_NE(editor, nullptr);
        return *editor;
    }

    test::TempFolder folder;
    // The client state is named inside its own initialiser, so nothing may be called on it there;
    // only a reference to it can be passed on until it is built.
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
               test::WithStandIns(Factories(), app), test::TestAppParts(),
               folder.file("Ostrel2.conf")};
    // Declared after the client state it was made from, so it is destroyed before it.
    std::unique_ptr<FiltersWindow> window = MakeFiltersWindow(app, nullptr);
};

TEST_F(AppModFiltersTest, EveryChangeIsSavedAtOnce) {
    // A filter file left from earlier would add entries, and the checks below expect the new
    // filter to be number 1 of 1.
    std::filesystem::remove(ServerFiles::DefaultFiltersPath());
    window->Switch();
    Filters& editor = Editor();
    editor.newButton().click();
    EXPECT_EQ(LoadFilters(ServerFiles::DefaultFiltersPath()), app.files().FilterList());
    ASSERT_EQ(app.files().FilterList().Count(), 1);
    EXPECT_EQ(app.files().FilterList().at(1)->Name, "New Filter");

    Type(editor.nameBox(), "CASH");
    Type(editor.definitionBox(), "Cash");
    EXPECT_TRUE(editor.applyButton().isEnabled());
    // Typing in the middle of a box leaves the cursor where it was.
    editor.definitionBox().setCursorPosition(1);
    // The signal comes with the text unchanged and the cursor at 1. A handler that wrote the text
    // back into the box would send the cursor to the end, position 4.
    Q_EMIT editor.definitionBox().textEdited("Cash");
    EXPECT_EQ(editor.definitionBox().cursorPosition(), 1);
    editor.applyButton().click();
    EXPECT_EQ(app.files().FilterList().at(1)->Name, "CASH");
    EXPECT_EQ(app.files().FilterList().at(1)->Definition, "Cash");
    EXPECT_EQ(LoadFilters(ServerFiles::DefaultFiltersPath()), app.files().FilterList());
    EXPECT_FALSE(editor.applyButton().isEnabled());

    editor.deleteButton().click();
    EXPECT_EQ(app.files().FilterList().Count(), 0);
    EXPECT_EQ(LoadFilters(ServerFiles::DefaultFiltersPath()).Count(), 0);
    EXPECT_FALSE(editor.deleteButton().isEnabled());
    EXPECT_FALSE(editor.nameBox().isEnabled());
}

TEST_F(AppModFiltersTest, TheTextSearchDialogIsRefreshedOnlyWhileVisible) {
    window->Switch();
    Filters& editor = Editor();
    editor.newButton().click();
    // The first new filter is made while the dialog is hidden and must not count. With it visible,
    // New, Apply and Delete give one refresh each, so 3 in the end; typing gives none.
    EXPECT_EQ(Search().filterUpdates, 0);
    Search().SetVisible(true);
    editor.newButton().click();
    Type(editor.definitionBox(), "CARD");
    editor.applyButton().click();
    editor.deleteButton().click();
    EXPECT_EQ(Search().filterUpdates, 3);
}

TEST_F(AppModFiltersTest, TheCloseButtonHidesAndTheCloseBoxUnloads) {
    window = nullptr;
    ClientWindowFactories factories = Factories();
    AppMod* self = nullptr;
    // The client state makes the editor itself here, and the factory needs that same client state.
    // It therefore reads the pointer when it runs, and the pointer must be set before the first
    // call to Filters().
    factories.filters = [&self] { return MakeFiltersWindow(*self, nullptr); };
    AppMod withEditor{[] { return std::make_unique<test::FakeReceiver>(); },
                      test::WithStandIns(factories, withEditor), test::TestAppParts(),
                      folder.file("Other.conf")};
    self = &withEditor;
    withEditor.files().FilterList().Append({"TOTAL", "TOTAL"});
    withEditor.tools().Filters().Switch();
    Filters& editor = Editor();
    EXPECT_EQ(editor.filterCombo().count(), 1);
    EXPECT_EQ(editor.nameBox().text(), "TOTAL");
    EXPECT_FALSE(editor.applyButton().isEnabled());
    editor.closeButton().click();
    EXPECT_FALSE(withEditor.tools().Filters().IsVisible());
    withEditor.tools().Filters().Switch();
    Editor().close();
    EXPECT_EQ(withEditor.tools().ExistingTool(ToolWindowKind::Filters), nullptr);
}

}  // namespace
}  // namespace ostrel
