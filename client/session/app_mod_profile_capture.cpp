/*
 * Gives read access to the open client's layout: the main window's place, which players and
 * monitors exist, and what a given window or wall tile shows. Calls go straight to the client
 * state or the main window adapter, and nothing is stored here, so answers reflect the moment of
 * the call. Queries by slot first find the window through player() or monitor() and then ask it. A
 * slot without a suitable window gives a neutral value (0, -1, false or empty text) instead of an
 * error, so callers that must tell absence from a real 0 have to check the slot themselves.
 */
#include "client/session/app_mod_profile_capture.h"

#include "client/monitors/sw_monitor.h"
#include "client/monitors/sw_monitor_lib.h"
#include "client/session/app_mod.h"

namespace ostrel {

// --- main window and client state ---

bool AppModProfileCapture::SingleWindowMode() const { return app_.SingleWindowMode(); }
std::int16_t AppModProfileCapture::GeneralMonitorIndex() const {
    return app_.wall().GeneralMonitorIndex;
}
// The four main window values pass through in the unit main_ reports, with no conversion here.
double AppModProfileCapture::WindowLeft() const { return main_.Left(); }
double AppModProfileCapture::WindowTop() const { return main_.Top(); }
double AppModProfileCapture::WindowWidth() const { return main_.Width(); }
double AppModProfileCapture::WindowHeight() const { return main_.Height(); }

// --- registries ---

std::int16_t AppModProfileCapture::CountPlayers() const { return app_.CountPlayers(); }
// k is an ordinal, not a slot. The window queries further down take a slot, so an ordinal has to
// pass through here before it is used with them.
std::int16_t AppModProfileCapture::PlayerIndexAtOrdinal(std::int16_t k) const {
    return app_.PlayerIndexAtOrdinal(k);
}
std::int16_t AppModProfileCapture::PlayerOrdinal(std::int16_t slot) const {
    return app_.PlayerOrdinal(slot);
}
std::int16_t AppModProfileCapture::CountMonitors() const { return app_.CountMonitors(); }
std::int16_t AppModProfileCapture::MonitorIndexAtOrdinal(std::int16_t k) const {
    return app_.MonitorIndexAtOrdinal(k);
}
std::int16_t AppModProfileCapture::MonitorOrdinal(std::int16_t slot) const {
    return app_.MonitorOrdinal(slot);
}
std::int16_t AppModProfileCapture::FindPlayerOfReceiver(std::int16_t receiver) const {
    return app_.FindPlayerOfReceiver(receiver);
}
std::int16_t AppModProfileCapture::ReceiverSrcID(std::int16_t receiver) const {
    const PooledReceiver* r = app_.Receiver(receiver);
    // An index with no control behind it gives 0, which looks the same as a control whose own ID
    // is 0.
    return r != nullptr ? r->GetSrcID() : std::int16_t{0};
}

// --- player windows ---

const ProfilePlayerControl* AppModProfileCapture::player(std::int16_t slot) const {
    // The cast gives null in two cases: the slot holds no window, or its window does not implement
    // ProfilePlayerControl. The callers below treat both alike. The pointer is borrowed from the
    // client state, so use it within the call and do not keep it.
    return dynamic_cast<const ProfilePlayerControl*>(app_.Player(slot));
}

std::int16_t AppModProfileCapture::GetTrackCount(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    // 0 for a missing player ends a loop over its tracks before the first step.
    return p != nullptr ? p->GetTrackCount() : std::int16_t{0};
}
std::int16_t AppModProfileCapture::GetTrackSrcID(std::int16_t slot, std::int16_t position) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr ? p->GetTrackSrcID(position) : std::int16_t{0};
}
std::uint8_t AppModProfileCapture::GetTrackType(std::int16_t slot, std::int16_t position) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr ? p->GetTrackType(position) : std::uint8_t{0};
}
ByteString AppModProfileCapture::GetTrackFilePath(std::int16_t slot, std::int16_t position) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr ? p->GetTrackFilePath(position) : ByteString();
}
ByteString AppModProfileCapture::GetMyName(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr ? p->GetMyName() : ByteString();
}
std::int16_t AppModProfileCapture::GetTrackIndexFromReceiverIndex(std::int16_t slot,
                                                                  std::int16_t receiver) const {
    const ProfilePlayerControl* p = player(slot);
    // The fallback is 0, unlike the -1 of GetTSLock and GetPlayerIndex, so a test for -1 does not
    // detect a missing player here.
    return p != nullptr ? p->GetTrackIndexFromReceiverIndex(receiver) : std::int16_t{0};
}
std::int16_t AppModProfileCapture::GetTSLock(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    // -1 keeps a missing player apart from a player that reports 0.
    return p != nullptr ? p->GetTSLock() : std::int16_t{-1};
}
bool AppModProfileCapture::GetLiveMode(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    // A missing player counts as not live; the null test has to stay on the left of the &&.
    return p != nullptr && p->GetLiveMode();
}
bool AppModProfileCapture::IsExtendedView(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr && p->IsExtendedView();
}
double AppModProfileCapture::PlayerLeft(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    // A missing player reports position 0, the same as a window at the left edge.
    return p != nullptr ? p->WindowLeft() : 0;
}
double AppModProfileCapture::PlayerTop(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr ? p->WindowTop() : 0;
}

// --- tiles ---

ProfileCaptureTile AppModProfileCapture::Tile(std::int16_t slot) const {
    // The tile is returned as a copy, so the caller's tile does not follow later assignments to
    // the wall's own fields.
    ProfileCaptureTile c;
    const TSWMonitor* t = app_.wall().Tile(slot);
    // Without a tile in the slot the caller gets the defaults that ProfileCaptureTile gives its
    // fields.
    if (t == nullptr) return c;
    // Fields are carried over one at a time. One added to ProfileCaptureTile has to be added here
    // as well, or it keeps its default in what is captured.
    c.Left = t->Left;
    c.Top = t->Top;
    c.Width = t->Width;
    c.Height = t->Height;
    c.ReceiverIndex = t->ReceiverIndex;
    c.name = t->name;
    c.MonitorType = t->MonitorType;
    // Full-size picture pixels, whatever the receiver decodes.
    c.SrcLeft = t->SrcLeft;
    c.SrcTop = t->SrcTop;
    c.SrcWidth = t->SrcWidth;
    c.SrcHeight = t->SrcHeight;
    c.TextAppendMode = t->TextAppendMode;
    c.PlayerIndex = t->PlayerIndex;
    return c;
}

// --- monitor windows ---

const ProfileMonitorControl* AppModProfileCapture::monitor(std::int16_t slot) const {
    // As with player(), null means either no window in the slot or one that does not implement
    // ProfileMonitorControl.
    return dynamic_cast<const ProfileMonitorControl*>(app_.Monitor(slot));
}

std::int16_t AppModProfileCapture::GetReceiver(std::int16_t slot) const {
    // This asks the MonitorWindow itself and skips monitor(). A window without
    // ProfileMonitorControl therefore still reports its receiver, while the queries below give
    // their fallbacks for it.
    const MonitorWindow* m = app_.Monitor(slot);
    return m != nullptr ? m->GetReceiver() : std::int16_t{-1};
}
std::uint8_t AppModProfileCapture::GetMonitorType(std::int16_t slot) const {
    const ProfileMonitorControl* m = monitor(slot);
    return m != nullptr ? m->GetMonitorType() : std::uint8_t{0};
}
ByteString AppModProfileCapture::GetMonitorName(std::int16_t slot) const {
    const ProfileMonitorControl* m = monitor(slot);
    return m != nullptr ? m->GetMonitorName() : ByteString();
}
std::int32_t AppModProfileCapture::GetSrcLeft(std::int16_t slot) const {
    const ProfileMonitorControl* m = monitor(slot);
    return m != nullptr ? m->GetSrcLeft() : 0;
}
std::int32_t AppModProfileCapture::GetSrcTop(std::int16_t slot) const {
    const ProfileMonitorControl* m = monitor(slot);
    return m != nullptr ? m->GetSrcTop() : 0;
}
std::int32_t AppModProfileCapture::GetSrcWidth(std::int16_t slot) const {
    const ProfileMonitorControl* m = monitor(slot);
    return m != nullptr ? m->GetSrcWidth() : 0;
}
std::int32_t AppModProfileCapture::GetSrcHeight(std::int16_t slot) const {
    const ProfileMonitorControl* m = monitor(slot);
    return m != nullptr ? m->GetSrcHeight() : 0;
}
std::uint8_t AppModProfileCapture::GetTextAppendMode(std::int16_t slot) const {
    const ProfileMonitorControl* m = monitor(slot);
    return m != nullptr ? m->GetTextAppendMode() : std::uint8_t{0};
}
std::int16_t AppModProfileCapture::GetPlayerIndex(std::int16_t slot) const {
    const ProfileMonitorControl* m = monitor(slot);
    // -1 means no player, since 0 could be read as an index.
    return m != nullptr ? m->GetPlayerIndex() : std::int16_t{-1};
}
double AppModProfileCapture::MonitorLeft(std::int16_t slot) const {
    const ProfileMonitorControl* m = monitor(slot);
    return m != nullptr ? m->WindowLeft() : 0;
}
double AppModProfileCapture::MonitorTop(std::int16_t slot) const {
    const ProfileMonitorControl* m = monitor(slot);
    return m != nullptr ? m->WindowTop() : 0;
}
double AppModProfileCapture::MonitorWidth(std::int16_t slot) const {
    const ProfileMonitorControl* m = monitor(slot);
    // A missing monitor has width and height 0, so a caller that divides by the size has to rule
    // that out first.
    return m != nullptr ? m->WindowWidth() : 0;
}
double AppModProfileCapture::MonitorHeight(std::int16_t slot) const {
    const ProfileMonitorControl* m = monitor(slot);
    return m != nullptr ? m->WindowHeight() : 0;
}

}  // namespace ostrel
