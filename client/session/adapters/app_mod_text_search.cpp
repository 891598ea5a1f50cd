/*
 * Puts the text search dialog over the client state and hands it out behind the TextSearchWindow
 * interface. The dialog reads the filter list and addresses players by slot through its services
 * object, and a search is carried out by the player window in that slot, not here. In the other
 * direction the holder passes calls from the client state to the dialog, and does nothing when
 * there is no dialog.
 */
#include "client/session/adapters/app_mod_text_search.h"

#include "client/foundation/ui/tool_window_holder.h"
#include "client/playback/search/text_search_dialog.h"
#include "client/session/adapters/app_mod_filters.h"
#include "client/session/adapters/app_mod_window_services.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

namespace {

class AppModTextSearchServices final : public AppModWindowServicesOf<TextSearchServices> {
public:
    AppModTextSearchServices(AppMod& app, QWidget* mainWindow, MainWindowServices* mainServices)
        : AppModWindowServicesOf(app, ToolWindowKind::TextSearch, mainWindow),
          filters_(app),
          mainServices_(mainServices) {}

    // Count, name and definition come from the same filter list, so an index must be below the
    // count at the time of the call, not one remembered from before an edit.
    std::int16_t FilterCount() const override { return filters_.Count(); }
    ByteString FilterName(std::int16_t n) const override { return filters_.Name(n); }
    ByteString FilterDefinition(std::int16_t n) const override { return filters_.Definition(n); }
    bool IsPlayerSlotInUse(std::int16_t slot) const override {
        return app_.players().IsPlayerSlotInUse(slot);
    }
    void SearchText(std::int16_t slot, std::int16_t origin, std::int16_t sourceId, ByteView filter,
                    bool caseSensitive) override {
        // Not read again, but it must stay a named local: it then lives until the search call has
        // returned, whereas a discarded result would be destroyed before the player is even looked
        // up.
        auto scope = app_.players().PlayerHandler();
        if (PlayerWindow* p = app_.players().Player(slot))
            p->SearchText(origin, sourceId, filter, caseSensitive, false);
    }
    void SetTextSearchFilter(std::int16_t slot, ByteView description, ByteView definition,
                             bool predefined, bool caseSensitive) override {
        // A slot without a player window is skipped without a word to the dialog.
        if (PlayerWindow* p = app_.players().Player(slot))
            p->SetTextSearchFilter(description, definition, predefined, caseSensitive);
    }
    void OpenFilters() override { app_.tools().Filters().Switch(); }
    void Unload() override { app_.tools().UnloadTool(ToolWindowKind::TextSearch); }
    // "Close" gives the focus back to the main window.
    void MainWindowToFront() override {
        // Replaces the inherited version, which raises and focuses the main window widget itself.
        // Here the main window's services do it, and without them nothing happens.
        if (mainServices_ != nullptr) mainServices_->TakeFocus();
    }

private:
    AppModFilterList filters_;
    MainWindowServices* mainServices_;
};

class TextSearchHolder final : public ToolWindowHolder<TextSearchWindow, TextSearchDialog> {
public:
    TextSearchHolder(AppMod& app, QWidget* mainWindow, MainWindowServices* mainServices)
        : ToolWindowHolder(app.monitors(), mainWindow,
                           new TextSearchDialog(std::make_unique<AppModTextSearchServices>(
                                                    app, mainWindow, mainServices),
                                                mainWindow)) {}
    std::int16_t GetTargetPlayer() const override {
        const TextSearchDialog* d = widget();
        // -1 stands for no dialog; otherwise this is the slot held in the dialog's state.
        return d != nullptr ? d->state().TargetPlayer : std::int16_t{-1};
    }
    void InitSearch(std::int16_t origin, std::int16_t targetPlayer, std::int16_t sourceId,
                    ByteView title, std::uint8_t mode) override {
        if (TextSearchDialog* d = widget())
            d->InitSearch(origin, targetPlayer, sourceId, title, mode);
    }
    void UpdateFilters() override {
        if (TextSearchDialog* d = widget()) d->UpdateFilters();
    }
    // Not part of TextSearchWindow; TextSearchDialogOf needs the concrete holder type to reach it.
    TextSearchDialog* dialog() const { return widget(); }
};

}  // namespace

std::unique_ptr<TextSearchWindow> MakeTextSearchWindow(AppMod& app, QWidget* mainWindow,
                                                       MainWindowServices* mainServices) {
    return std::make_unique<TextSearchHolder>(app, mainWindow, mainServices);
}

TextSearchDialog* TextSearchDialogOf(TextSearchWindow& window) {
    // The cast fails for another implementation of the interface, which gives null. The result is
    // also null for a holder whose dialog is gone.
    auto* holder = dynamic_cast<TextSearchHolder*>(&window);
    return holder != nullptr ? holder->dialog() : nullptr;
}

}  // namespace ostrel
