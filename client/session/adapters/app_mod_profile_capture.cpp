/*
 * Answers a capture's questions by asking the client state and the main window at the moment of
 * the call; no answer is kept here. Questions about a player go through player(), which narrows
 * the window in a slot to ProfilePlayerControl, and they fall back to a fixed value when it gives
 * null. Tile and MonitorWindow fill the same ProfileCaptureMonitor record, the first from a wall
 * tile and the second from a separate window. Receivers are handed out as pool indexes, and
 * ReceiverSrcID turns such an index into a source ID.
 */
#include "client/session/adapters/app_mod_profile_capture.h"

#include "client/monitors/wall/sw_monitor.h"
#include "client/monitors/wall/sw_monitor_lib.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

// --- main window and client state ---

bool AppModProfileCapture::SingleWindowMode() const { return app_.monitors().SingleWindowMode(); }
// The index lives on the wall, in the same field AppModProfileTarget::SetGeneralMonitorIndex
// writes.
std::int16_t AppModProfileCapture::GeneralMonitorIndex() const {
    return app_.monitors().wall().GeneralMonitorIndex;
}
double AppModProfileCapture::WindowLeft() const { return main_.Left(); }
double AppModProfileCapture::WindowTop() const { return main_.Top(); }
double AppModProfileCapture::WindowWidth() const { return main_.Width(); }
double AppModProfileCapture::WindowHeight() const { return main_.Height(); }

// --- registries ---

std::int16_t AppModProfileCapture::CountPlayers() const { return app_.players().CountPlayers(); }
// Takes a place in the registry's order and gives a slot; the per-player methods below expect the
// slot, not k.
std::int16_t AppModProfileCapture::PlayerIndexAtOrdinal(std::int16_t k) const {
    return app_.players().PlayerIndexAtOrdinal(k);
}
std::int16_t AppModProfileCapture::PlayerOrdinal(std::int16_t slot) const {
    return app_.players().PlayerOrdinal(slot);
}
std::int16_t AppModProfileCapture::CountMonitors() const { return app_.monitors().CountMonitors(); }
std::int16_t AppModProfileCapture::MonitorIndexAtOrdinal(std::int16_t k) const {
    return app_.monitors().MonitorIndexAtOrdinal(k);
}
std::int16_t AppModProfileCapture::MonitorOrdinal(std::int16_t slot) const {
    return app_.monitors().MonitorOrdinal(slot);
}
std::int16_t AppModProfileCapture::FindPlayerOfReceiver(std::int16_t receiver) const {
    return app_.players().FindPlayerOfReceiver(receiver);
}
// An index without a receiver answers 0, so the caller cannot tell it from a receiver whose source
// ID is 0.
std::int16_t AppModProfileCapture::ReceiverSrcID(std::int16_t receiver) const {
    const PooledReceiver* r = app_.receivers().Receiver(receiver);
    return r != nullptr ? r->GetSrcID() : std::int16_t{0};
}

// --- player windows ---

const ProfilePlayerControl* AppModProfileCapture::player(std::int16_t slot) const {
    // A cast of null stays null, so an empty slot and a window without the interface end in the
    // same result and callers need a single test.
    return dynamic_cast<const ProfilePlayerControl*>(app_.players().Player(slot));
}

std::int16_t AppModProfileCapture::GetTrackCount(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr ? p->GetTrackCount() : std::int16_t{0};
}
// The position is passed on unchecked; its valid range is the player window's rule.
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
// Turns a pool index into the player's own track index, with 0 when the window offers no controls.
std::int16_t AppModProfileCapture::GetTrackIndexFromReceiverIndex(std::int16_t slot,
                                                                  std::int16_t receiver) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr ? p->GetTrackIndexFromReceiverIndex(receiver) : std::int16_t{0};
}
// The fallback is -1 here, not the 0 of the other numeric getters in this group, so a missing
// control stays distinct from a lock of 0.
std::int16_t AppModProfileCapture::GetTSLock(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr ? p->GetTSLock() : std::int16_t{-1};
}
// A window without controls counts as not live here, whereas AppModProfileTarget::GetLiveMode
// answers true for it; the two are not interchangeable.
bool AppModProfileCapture::GetLiveMode(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr && p->GetLiveMode();
}
bool AppModProfileCapture::IsExtendedView(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr && p->IsExtendedView();
}
double AppModProfileCapture::PlayerLeft(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr ? p->WindowLeft() : 0;
}
double AppModProfileCapture::PlayerTop(std::int16_t slot) const {
    const ProfilePlayerControl* p = player(slot);
    return p != nullptr ? p->WindowTop() : 0;
}

// --- tiles ---

ProfileCaptureMonitor AppModProfileCapture::Tile(std::int16_t slot) const {
    ProfileCaptureMonitor c;
    const TSWMonitor* t = app_.monitors().wall().Tile(slot);
    // A missing tile returns the record with its default values, not an error.
    if (t == nullptr) return c;
    c.Left = t->Left;
    c.Top = t->Top;
    c.Width = t->Width;
    c.Height = t->Height;
    // This is the pool index as the tile holds it; a source ID needs a further call to
    // ReceiverSrcID.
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

ProfileCaptureMonitor AppModProfileCapture::MonitorWindow(std::int16_t slot) const {
    ProfileCaptureMonitor c;
    // The namespace is spelled out because inside this class the plain name MonitorWindow means
    // this method, not the window type.
    const ostrel::MonitorWindow* window = app_.monitors().Monitor(slot);
    if (window == nullptr) return c;
    // Read before the cast because the receiver is available from the plain window. A window on
    // receiver 3 without ProfileMonitorControl thus comes back with ReceiverIndex 3 and defaults
    // elsewhere; moving this below the next test would lose the 3.
    c.ReceiverIndex = window->GetReceiver();
    const auto* m = dynamic_cast<const ProfileMonitorControl*>(window);
    if (m == nullptr) return c;
    c.Left = m->WindowLeft();
    c.Top = m->WindowTop();
    c.Width = m->WindowWidth();
    c.Height = m->WindowHeight();
    c.name = m->GetMonitorName();
    c.MonitorType = m->GetMonitorType();
    c.SrcLeft = m->GetSrcLeft();
    c.SrcTop = m->GetSrcTop();
    c.SrcWidth = m->GetSrcWidth();
    c.SrcHeight = m->GetSrcHeight();
    c.TextAppendMode = m->GetTextAppendMode();
    c.PlayerIndex = m->GetPlayerIndex();
    return c;
}

}  // namespace ostrel
