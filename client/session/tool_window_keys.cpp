#include "client/session/tool_window_keys.h"

#include "client/foundation/ui/window_services.h"
#include "client/session/adapters/app_mod_window_services.h"

namespace ostrel {

ToolWindowKeys::ToolWindowKeys(AppMod& app, ToolWindowKind kind, OwnKeys ownKeys)
    : services_(std::make_unique<AppModWindowServicesOf<WindowServices>>(app, kind, nullptr)),
      keys_(*services_, std::move(ownKeys)) {}

ToolWindowKeys::~ToolWindowKeys() = default;

}  // namespace ostrel
