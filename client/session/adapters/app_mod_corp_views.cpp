/*
 * Holds the corporate views widget as a client window and lets other code get back to the widget
 * behind that interface. MakeCorpViewsWindow gives the services to the widget, and CorpViewsHolder
 * passes calls on while it has a widget.
 */
#include "client/session/adapters/app_mod_corp_views.h"

#include <QTreeWidget>

#include "client/foundation/ui/tool_window_holder.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

const CorporateConfig& AppModCorpViewsServices::Corporate() const { return app_.corporate(); }

namespace {

class CorpViewsHolder final : public ToolWindowHolder<CorpViewsWindow, CorpViews> {
public:
    CorpViewsHolder(const DisplayMode& mode, QWidget* mainWindow,
                    std::unique_ptr<CorpViewsServices> services)
        : ToolWindowHolder(mode, mainWindow, new CorpViews(std::move(services), mainWindow)) {}
    void ShowData() override {
        if (CorpViews* views = widget()) views->ShowData();
    }
    void ClearSelectedView() override {
        if (CorpViews* views = widget()) views->ClearSelectedView();
    }
    void LoadCorpView(std::int16_t view) override {
        if (CorpViews* views = widget()) views->LoadCorpView(view);
    }
    CorpViews* views() const { return widget(); }
    // The focus cycle's turn: the tree takes the keys, also as a panel.
    void TakeFocus() override {
        // The holder's own focus step runs first, then the tree gets the keyboard; the other way
        // round, the first step could take the keys off the tree again.
        ToolWindowHolder::TakeFocus();
        if (CorpViews* views = widget()) views->tree()->setFocus(Qt::OtherFocusReason);
    }
};

}  // namespace

std::unique_ptr<CorpViewsWindow> MakeCorpViewsWindow(AppMod& app, QWidget* mainWindow,
                                                     std::unique_ptr<CorpViewsServices> services) {
    return std::make_unique<CorpViewsHolder>(app.monitors(), mainWindow, std::move(services));
}

CorpViews* CorpViewsWidget(ClientWindow* window) {
    // The cast yields null for a null window and for other kinds of window, so a caller may pass
    // whatever client window it has.
    auto* holder = dynamic_cast<CorpViewsHolder*>(window);
    return holder != nullptr ? holder->views() : nullptr;
}

}  // namespace ostrel
