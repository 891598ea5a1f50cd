/*
 * Runs one monitor window: a timed poll asks the receiver what kind of data it holds, draws a
 * picture, text or status word into an off-screen surface and has the view repaint. LastFrameID
 * and RefreshNeeded are shared by the poll, the setters and the window events, and decide whether
 * a poll draws anything. The mouse builds a selection in client pixels, which the commands turn
 * into picture pixels or percentages through the source rectangle. Commands that open another
 * window create it through the host and call InitMonitor first, because that resets the fields the
 * later setters fill.
 */
#include "client/monitors/window/monitor_form.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <map>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/math_helpers.h"
#include "client/monitors/wall/tile_picture.h"

namespace ostrel {

namespace {

constexpr unsigned kDrawFormat =
    TextFormat::WordBreak | TextFormat::ExpandTabs | TextFormat::EditControl;
// Measuring shares the drawing flags so that lines wrap at the same places and the measured height
// fits the text drawn afterwards.
constexpr unsigned kMeasureFormat = kDrawFormat | TextFormat::CalcRect;

constexpr std::uint8_t kTypeNone = 0;
constexpr std::uint8_t kTypePicture = 1;
constexpr std::uint8_t kTypeText = 2;
constexpr std::uint8_t kPlaybackNewestFirst = 3;
// The three ways to show a picture: automatic sizes the window to the picture, fixed centres the
// picture at its own size, stretched fills the client area from the source rectangle.
constexpr std::uint8_t kAutomatic = 0;
constexpr std::uint8_t kFixed = 1;
constexpr std::uint8_t kStretched = 2;
constexpr std::int16_t kLeftButton = 1;
constexpr std::int16_t kRightButton = 2;
constexpr std::int16_t kShiftKey = 1;
constexpr std::int16_t kCtrlKey = 2;
constexpr std::int32_t kSnapDistance = 450;  // twips

// Whole number, halves to even, kept inside the 32-bit range.
std::int32_t halfEven(double v) {
    // Tested before the clamp, because std::clamp lets a NaN through and converting one to an
    // integer is undefined. With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int32_t>(std::nearbyint(std::clamp(v, -2e9, 2e9)));
}

QString toQString(ByteView bytes) { return QString::fromStdU16String(bytesToText(bytes)); }

std::u16string number(std::int64_t v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// Widens each char to one UTF-16 unit, which is right for 7-bit text only; the status words
// qualify.
std::u16string ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

const char* statusWord(std::uint8_t type) {
    switch (type) {
        case 3:
            return "NO SIGNAL";
        case 4:
            return "NO DATA";
        case 5:
            return "DECODE ERROR";
        case 6:
            return "AUDIO DATA";
        default:
            return "UNKNOWN DATA TYPE";
    }
}

// The status words as rendered at 36 points, kept: the same few words are
// drawn again and again, by every window.
const TBitmap& renderedWord(std::string_view text) {
    // The transparent comparator lets find take a string_view without building a string. Nothing
    // is ever erased, so the returned reference stays valid.
    static std::map<std::string, std::unique_ptr<TBitmap>, std::less<>> words;
    auto it = words.find(text);
    if (it != words.end()) return *it->second;
    auto word = std::make_unique<TBitmap>();
    const QString q = QString::fromLatin1(text.data(), static_cast<int>(text.size()));
    // A 1 by 1 bitmap comes first just to have a drawing context that can measure the word. The
    // bitmap is then set up again at the measured size, and the font is selected again after that.
    word->InitBitmap(1, 1, 24);
    word->SetFont("Arial", 36, true, false, false, false);
    const Rect size = word->HDC()->measureText(q);
    word->InitBitmap(size.width() + 5, size.height(), 24);
    word->SetFont("Arial", 36, true, false, false, false);
    word->setBKColor(MonitorColour::kStatusBackground);
    word->setFontColor(MonitorColour::kStatusWord);
    word->HDC()->fillRect(Rect{0, 0, word->Width(), word->Height()},
                          MonitorColour::kStatusBackground);
    word->HDC()->textOut(0, 0, q);
    return *words.emplace(std::string(text), std::move(word)).first->second;
}

// Percent of a picture side, clamped as the coordinates message shows it.
struct Percentages {
    double left, top, width, height;
};
// Keeps an area inside the picture: width and height 1 to 100, left and top
// from 0 and never past the picture's far edge. A value that is no number
// (a picture rectangle gone wrong) counts as 0 first.
void clampPercentages(Percentages& p) {
    for (double* v : {&p.left, &p.top, &p.width, &p.height})
        if (std::isnan(*v)) *v = 0;
    // The sizes are settled before the positions, since the last two lines depend on them: left 95
    // with width 10 becomes left 90. With a width of at most 100 the corrected left cannot fall
    // below 0.
    p.width = std::clamp(p.width, 1.0, 100.0);
    p.height = std::clamp(p.height, 1.0, 100.0);
    p.left = std::max(p.left, 0.0);
    p.top = std::max(p.top, 0.0);
    if (p.left + p.width > 100) p.left = 100 - p.width;
    if (p.top + p.height > 100) p.top = 100 - p.height;
}

}  // namespace

// Gives up to two decimals without trailing zeros: 25 gives "25", 24.5 gives "24.5", and 1205
// hundredths give "12.05", where the zero in the tenths has to be kept.
std::u16string FormatFrameRate(double fps, char16_t decimalSign) {
    const double rounded = RoundToStep(fps, 0.01);
    const std::int64_t hundredths = std::llround(std::clamp(rounded, -1e15, 1e15) * 100);
    // The sign is written separately because integer division would lose it: -25 hundredths
    // divided by 100 is 0, yet the text must read "-0.25".
    const std::int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
    std::u16string text = hundredths < 0 ? u"-" : u"";
    text += number(magnitude / 100);
    const std::int64_t fraction = magnitude % 100;
    if (fraction != 0) {
        text += decimalSign;
        text += static_cast<char16_t>(u'0' + fraction / 10);
        if (fraction % 10 != 0) text += static_cast<char16_t>(u'0' + fraction % 10);
    }
    return text;
}

// TxtMenu, MSelection, Zoom and MonResize have a row here but no action in RunCommand. A new
// command needs a row, a matching kMonitorCommandCount, a case in RunCommand and, if it depends on
// the state, a rule in PrepareMenu.
const std::array<MonitorMenuItem, kMonitorCommandCount>& MonitorMenuTable() {
    using C = MonitorCommand;
    static const std::array<MonitorMenuItem, kMonitorCommandCount> table{{
        {C::Playback, "Playback", 0, false},
        {C::TxtMenu, "Text", 0, false},
        {C::TxtSrch, "Search", 1, false},
        {C::TxtCnt, "Report", 1, true},
        {C::SelectAll, "Select all", 0, false},
        {C::MSelection, "Selection", 0, false},
        {C::NewMonSelect, "To new monitor", 1, false},
        {C::SearchM, "Search motion", 1, false},
        {C::Clipbrd, "To clipboard", 1, false},
        {C::CoordinateCopy, "Show coordinates", 1, false},
        {C::Zoom, "Zoom", 0, false},
        {C::ZNorm, "Full", 1, false},
        {C::ZSelection, "Selected", 1, false},
        {C::MonResize, "Resize monitor", 0, false},
        {C::ZoomeOne, "1:1", 1, false},
        {C::ZoomTwo, "Double", 1, false},
        {C::ZoomHalf, "Half", 1, false},
        {C::ImageFit, "Image size", 1, false},
        {C::mPrint, "Print", 0, true},
        {C::Clone, "Clone", 0, false},
        {C::Props, "Properties...", 0, false},
    }};
    return table;
}

// Works from the input alone and touches no form. Everything starts enabled, so a command that is
// not mentioned below, such as Clone or Props, stays enabled in every state.
MonitorMenuState PrepareMenu(const MonitorMenuInput& in) {
    using C = MonitorCommand;
    MonitorMenuState on;
    on.fill(true);
    const auto set = [&on](C c, bool value) { on[static_cast<std::size_t>(c)] = value; };
    if (in.DataType == kTypePicture) {
        // State 3 is a finished selection; one still being dragged does not enable the selection
        // commands.
        const bool made = in.SelectionState == 3;
        set(C::MSelection, made);
        set(C::ZSelection, made);
        set(C::Zoom, true);
        set(C::ImageFit, true);
        set(C::SelectAll, true);
    } else {
        set(C::MSelection, false);
        set(C::Zoom, false);
        set(C::ImageFit, false);
        set(C::SelectAll, false);
    }
    if (in.ReceiverInUse) {
        // While the receiver is in use, exactly one of SearchM and CoordinateCopy is enabled.
        // Playback is for a receiver that no player owns, the text commands for one that a player
        // does.
        const bool motion =
            in.DataType == kTypePicture && in.SelectionState == 3 && in.OwnedByPlayer;
        set(C::SearchM, motion);
        set(C::CoordinateCopy, !motion);
        set(C::Playback, in.PlaybackRight && !in.OwnedByPlayer);
        set(C::TxtMenu, in.OwnedByPlayer);
        set(C::TxtCnt, in.ReportRight && in.OwnedByPlayer);
        set(C::TxtSrch, in.OwnedByPlayer);
    } else {
        for (C c : {C::CoordinateCopy, C::SearchM, C::TxtMenu, C::Playback, C::TxtSrch, C::TxtCnt})
            set(c, false);
    }
    return on;
}

MonitorForm::MonitorForm(MonitorFormHost& host, WallReceivers& receivers, MonitorFormView& view)
    : host_(host), receivers_(receivers), view_(view) {
    // The surface is kept at least 1 by 1, here and in clearClient, because a client area may have
    // no width or height.
    surface_.InitBitmap(std::max(view_.ClientWidth(), 1), std::max(view_.ClientHeight(), 1), 24);
    surface_.SetFont("Fixedsys", 9, false, false, false, false);
}

// --- public operations ---

std::int32_t MonitorForm::GetSrcLeft() const { return halfEven(SrcLeft); }
std::int32_t MonitorForm::GetSrcTop() const { return halfEven(SrcTop); }
std::int32_t MonitorForm::GetSrcWidth() const { return halfEven(SrcWidth); }
std::int32_t MonitorForm::GetSrcHeight() const { return halfEven(SrcHeight); }

// A value outside -10000 to 0 is ignored and the old volume stays.
void MonitorForm::SetVolume(std::int16_t volume) {
    if (volume >= -10000 && volume <= 0) Volume = volume;
}

void MonitorForm::Uncheck() {
    Checked = false;
    view_.Repaint();
}

// Setting the same type again keeps the source rectangle, while a real change discards it. Callers
// with a rectangle of their own must therefore call SetSrcRect after this, as Clone_Click does.
void MonitorForm::SetMonitorType(std::uint8_t type) {
    if (type == MonitorType) return;
    RefreshNeeded = true;
    SrcWidth = -1;
    MonitorType = type;
    // Redrawn at the next poll even when the picture has not moved on (a
    // paused player).
    LastFrameID = -1;
}

// Puts the bare name in the title; the source and the frame rate or frame number come back with
// the next drawing.
void MonitorForm::SetMonitorName(ByteView newName) {
    if (ByteView(name) == newName) return;
    name = ByteString(newName);
    view_.SetTitle(bytesToText(name));
}

void MonitorForm::InitMonitor(std::int16_t index, ByteView monitorName) {
    Volume = 0;
    PlayerIndex = -1;
    DataType = 0;
    name = ByteString(monitorName);
    MonitorIndex = index;
    Interval = 100;
    ReceiverIndex = -1;
    LastFrameID = -1;
    TimerEnabled = true;
    view_.SetTimer(Interval, TimerEnabled);
    FitPending = false;
    TextAppendMode = 0;
    view_.SetTitle(bytesToText(name));
    MonitorType = 0;
    // A width below 1 means that there is no source rectangle: stretched drawing then takes the
    // whole picture, and zoomTo refuses to work.
    SrcWidth = -1;
    RefreshNeeded = true;
    SelectionState = 0;
    view_.ShowWindow();
}

// Attaches the window to another receiver, or detaches it with -1, and drops whatever belonged to
// the old one: tick, selection and zoom. MonitorType and the last known picture size stay.
void MonitorForm::SetReceiver(std::int16_t receiver) {
    // With the type at 0, the next poll sees any other type as a change and sets RefreshNeeded.
    // Type 0 itself needs no redraw, because the client area is cleared here.
    DataType = 0;
    Checked = false;
    SrcWidth = -1;
    clearClient(MonitorColour::kBackground);
    SelectionState = 0;
    outlineShown_ = false;
    LastFrameID = -1;
    ReceiverIndex = receiver;
    view_.Repaint();
}

// Searches upward from the slot after the current one and then wraps to slot 1; slot 0 is never
// chosen. With slots 1 and 3 of 4 in use, 3 is followed by 1. If the current receiver is the only
// one in use, it is found again and attached afresh; if none is in use, nothing changes.
void MonitorForm::SetNextReceiver() {
    const std::int16_t last = receivers_.LastReceiverIndex();
    const auto search = [&](std::int16_t from) -> std::int16_t {
        for (std::int16_t i = std::max<std::int16_t>(from, 1); i <= last; ++i) {
            if (receivers_.IsReceiverInUse(i)) return i;
        }
        return -1;
    };
    std::int16_t found = search(static_cast<std::int16_t>(ReceiverIndex + 1));
    if (found == -1) found = search(1);
    if (found != -1) SetReceiver(found);
}

void MonitorForm::SetInterval(std::int32_t milliseconds) {
    // An interval outside 40 to 60000 ms is ignored and the running timer keeps its old one.
    if (milliseconds < 40 || milliseconds > 60000) return;
    Interval = milliseconds;
    view_.SetTimer(Interval, TimerEnabled);
}

void MonitorForm::SetSrcRect(float left, float top, float width, float height) {
    SrcLeft = left;
    SrcTop = top;
    SrcWidth = width;
    SrcHeight = height;
}

// States which picture size the source rectangle refers to. DrawImage compares the next picture
// with it and, in a stretched window, scales the rectangle if they differ.
void MonitorForm::SetLastWidthHeight(std::int32_t width, std::int32_t height) {
    SrcImageWidth = width;
    SrcImageHeight = height;
}

// The source rectangle has two meanings. Stretched, it is the part of the picture that fills the
// client area: with a client 400 wide showing 200 pixels from 50, a selection at 100 starts at 100
// * 200 / 400 + 50 = 100. In the other modes SrcLeft is where the picture starts in the window, so
// with SrcLeft 30 a selection at 100 starts at picture pixel 70.
float MonitorForm::SelectionLeft() const {
    const float left = std::min(SelStartX, SelEndX);
    if (MonitorType == kStretched)
        return left * SrcWidth / std::max(view_.ClientWidth(), 1) + SrcLeft;
    return left - SrcLeft;
}

float MonitorForm::SelectionTop() const {
    const float top = std::min(SelStartY, SelEndY);
    if (MonitorType == kStretched)
        return top * SrcHeight / std::max(view_.ClientHeight(), 1) + SrcTop;
    return top - SrcTop;
}

float MonitorForm::SelectionWidth() const {
    // Both end pixels belong to the selection, hence the added 1: a drag from 10 to 19 is 10
    // pixels wide. It also means that a width is never 0.
    const float width = std::abs(SelEndX - SelStartX) + 1;
    if (MonitorType == kStretched) return width * SrcWidth / std::max(view_.ClientWidth(), 1);
    return width;
}

float MonitorForm::SelectionHeight() const {
    const float height = std::abs(SelEndY - SelStartY) + 1;
    if (MonitorType == kStretched) return height * SrcHeight / std::max(view_.ClientHeight(), 1);
    return height;
}

// The selection in client pixels, whichever corner the drag began at. Right and bottom lie one
// past the last pixel: a drag from 10 to 19 gives 10 and 20.
Rect MonitorForm::Outline() const {
    const int left = halfEven(std::min(SelStartX, SelEndX));
    const int top = halfEven(std::min(SelStartY, SelEndY));
    const int width = halfEven(std::abs(SelEndX - SelStartX) + 1);
    const int height = halfEven(std::abs(SelEndY - SelStartY) + 1);
    return Rect{left, top, left + width, top + height};
}

// --- the poll ---

bool MonitorForm::receiverInUse() const {
    // The test for -1 comes first so that the receivers are not asked about a slot that does not
    // exist.
    return ReceiverIndex != -1 && receivers_.IsReceiverInUse(ReceiverIndex);
}

ByteString MonitorForm::sourceName() const {
    return receiverInUse() ? host_.GetSrcName(ReceiverIndex) : ByteString("-No source-");
}

// The start of the title that the three drawing methods share, for instance "Monitor 3(-No
// source-)".
std::u16string MonitorForm::titleHead() const {
    return bytesToText(name) + u"(" + bytesToText(sourceName()) + u")";
}

// One poll: check that the receiver is still there, note its data type, draw if something changed,
// then update the indicator. It runs from ZNorm_Click and ZSelection_Click as well, so it must not
// count on being called at fixed intervals.
void MonitorForm::Timer1_Timer() {
    if (ReceiverIndex == -1) {
        Indicator = MonitorColour::kNoReceiver;
        view_.Repaint();
        return;
    }
    if (!receivers_.IsReceiverInUse(ReceiverIndex)) {
        // A receiver that has gone out of use is let go for good, so the window does not pick up a
        // later user of the same slot by accident.
        SetReceiver(-1);
        Indicator = MonitorColour::kNoReceiver;
        view_.Repaint();
        return;
    }
    const std::uint8_t t = receivers_.GetDataType(ReceiverIndex);
    // Without this, going from one status word to another would leave the old word standing,
    // because that branch draws on RefreshNeeded alone.
    if (t != DataType) RefreshNeeded = true;
    DataType = t;
    if (!view_.Shown()) {
        // Polled to keep the receiver connected, but nothing is drawn (nor
        // decoded) until the window shows again, and then all of it.
        RefreshNeeded = true;
        LastFrameID = -1;
    } else {
        if (surface_.Width() != std::max(view_.ClientWidth(), 1) ||
            surface_.Height() != std::max(view_.ClientHeight(), 1)) {
            // Resized while no resize reached the form (a hidden window).
            clearClient(MonitorColour::kBackground);
            RefreshNeeded = true;
            LastFrameID = -1;
        }
        switch (t) {
            case kTypeNone:
                if (RefreshNeeded) {
                    clearClient(MonitorColour::kBackground);
                    view_.Repaint();
                }
                RefreshNeeded = false;
                break;
            case kTypePicture:
                DrawImage();
                break;
            case kTypeText:
                DrawTextData();
                break;
            default:
                if (RefreshNeeded) DrawStatusText(statusWord(t));
                RefreshNeeded = false;
                break;
        }
    }
    // The indicator is worked out after the drawing, so a change has to ask for a repaint of its
    // own. A status other than 0, 1 or 2 leaves the colour as it was.
    const ColorRef before = Indicator;
    switch (receivers_.DataStatus(ReceiverIndex)) {
        case 0:
            Indicator = MonitorColour::kReceiving;
            break;
        case 1:
            Indicator = MonitorColour::kDataWaiting;
            break;
        case 2:
            Indicator = MonitorColour::kNotReceiving;
            break;
        default:
            break;
    }
    if (Indicator != before) view_.Repaint();
}

// Besides filling, this is where the surface is brought to the client size. The drawing methods
// rely on it before they draw at client coordinates, and the font is set again each time the
// bitmap is.
void MonitorForm::clearClient(ColorRef colour) {
    const int w = std::max(view_.ClientWidth(), 1);
    const int h = std::max(view_.ClientHeight(), 1);
    if (surface_.isFreed() || surface_.Width() != w || surface_.Height() != h) {
        surface_.InitBitmap(w, h, 24);
        surface_.SetFont("Fixedsys", 9, false, false, false, false);
    }
    surface_.HDC()->fillRect(Rect{0, 0, w, h}, colour);
}

void MonitorForm::hideSelection() {
    SelectionState = 0;
    outlineShown_ = false;
}

// Draws the receiver's current picture if it is a new one. The order matters: first the source
// rectangle is adapted to the picture size, then the window is sized, and only then are the client
// size read and the pixels copied.
void MonitorForm::DrawImage() {
    const PictureView picture = receivers_.GetImage(ReceiverIndex);
    const std::int32_t F = picture.frameID;
    // This returns even when RefreshNeeded is set. Code that wants the same picture drawn again
    // must also set LastFrameID to -1, as SetMonitorType and Form_Resize do.
    if (F == LastFrameID) return;
    const std::uint8_t motion = host_.GetMotionPerc(ReceiverIndex);
    LastFrameID = F;
    // Sizes are the picture's full size; the lent surface may be a reduced
    // decode of it, which only the copy below knows about.
    const std::int32_t W = picture.fullWidth > 0 ? picture.fullWidth : picture.width;
    const std::int32_t H = picture.fullHeight > 0 ? picture.fullHeight : picture.height;

    if (W != SrcImageWidth || H != SrcImageHeight) {
        RefreshNeeded = true;
        if (MonitorType == kStretched && SrcImageWidth > 1 && SrcImageHeight > 1) {
            // Scaling keeps the same part of the scene in view: when 640 by 480 becomes 1280 by
            // 960, a rectangle from 100 with width 320 becomes one from 200 with width 640. A
            // width of -1 stays negative and so still means no rectangle.
            const double sx = static_cast<double>(W) / SrcImageWidth;
            const double sy = static_cast<double>(H) / SrcImageHeight;
            SrcWidth = static_cast<float>(SrcWidth * sx);
            SrcLeft = static_cast<float>(SrcLeft * sx);
            SrcHeight = static_cast<float>(SrcHeight * sy);
            SrcTop = static_cast<float>(SrcTop * sy);
        } else if (MonitorType == kStretched && SrcWidth >= 1 && SrcHeight >= 1 && W > 0 && H > 0) {
            // A rectangle set before any picture size was known (a
            // profile's zoom): kept for the first picture, clamped onto it.
            SrcLeft = std::clamp(SrcLeft, 0.0f, static_cast<float>(W - 1));
            // Left and top stop one pixel short of the far edge, so the width and height cut down
            // next stay at least 1 and still count as a rectangle.
            SrcTop = std::clamp(SrcTop, 0.0f, static_cast<float>(H - 1));
            SrcWidth = std::min(SrcWidth, static_cast<float>(W) - SrcLeft);
            SrcHeight = std::min(SrcHeight, static_cast<float>(H) - SrcTop);
        } else {
            SrcWidth = -1;
        }
        SrcImageWidth = W;
        SrcImageHeight = H;
    }

    // Sizing the window below can call Form_Resize. The flag makes that call return at once;
    // otherwise it would order a second full drawing of this same picture.
    drawing_ = true;
    // A fit requested before any picture was known is carried out now, because the picture size
    // was stored just above.
    if (FitPending) ImageFit_Click();
    if (RefreshNeeded) {
        // The whole client area is cleared so that nothing of the earlier content remains beside
        // the picture. The selection goes too, as its client coordinates may no longer match what
        // is drawn.
        clearClient(MonitorColour::kBackground);
        hideSelection();
        RefreshNeeded = false;
    }
    if (MonitorType == kAutomatic && (view_.ClientWidth() != W || view_.ClientHeight() != H))
        setClientSize(W, H);
    drawing_ = false;

    // The client size is read only now, since the steps above may have changed it and the view
    // need not have granted the size asked for.
    const int cw = view_.ClientWidth();
    const int ch = view_.ClientHeight();
    if (surface_.Width() != std::max(cw, 1) || surface_.Height() != std::max(ch, 1))
        clearClient(MonitorColour::kBackground);
    int x0 = 0;
    int y0 = 0;
    if (MonitorType == kFixed) {
        // The offset is negative when the picture is larger than the window: a client 300 wide and
        // a picture 400 wide give -50, so both sides are cut equally. It is stored as SrcLeft,
        // which the selection and mouse code use as the place of the picture in the window.
        x0 = halfEven((cw - W) / 2.0);
        y0 = halfEven((ch - H) / 2.0);
        SetSrcRect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(W),
                   static_cast<float>(H));
    } else if (MonitorType == kAutomatic) {
        SetSrcRect(0, 0, static_cast<float>(W), static_cast<float>(H));
    }

    // Without pixels the plane is given no size and the copy is skipped, but the title and the
    // repaint still follow. The const_cast is needed to fill the plane, which serves only as a
    // source here.
    const bool hasBits = picture.bits != nullptr;
    const PixelPlane plane{const_cast<std::uint8_t*>(picture.bits),
                           static_cast<std::ptrdiff_t>(picture.stride), hasBits ? picture.width : 0,
                           hasBits ? picture.height : 0, 4};
    if (hasBits) {
        const bool reduced = plane.width != W || plane.height != H;
        const DrawContext source(plane);
        DrawContext& target = *surface_.HDC();
        target.setStretchBltMode(StretchMode::ColorOnColor);
        // Takes source coordinates in full-size pixels in each case. A reduced surface, say 960
        // wide for a picture of 1920, goes through stretchBltFromReduced, which is given W and H
        // to convert them. Equal sizes are copied without stretching.
        const auto draw = [&](int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
            if (reduced) {
                stretchBltFromReduced(target, dx, dy, dw, dh, source, W, H, sx, sy, sw, sh);
            } else if (dw == sw && dh == sh) {
                bitBlt(target, dx, dy, dw, dh, source, sx, sy);
            } else {
                stretchBlt(target, dx, dy, dw, dh, source, sx, sy, sw, sh);
            }
        };
        if (MonitorType == kStretched) {
            // The whole-picture rectangle is stored rather than just used, so that a selection
            // made afterwards can be converted with it.
            if (SrcWidth < 1) SetSrcRect(0, 0, static_cast<float>(W), static_cast<float>(H));
            draw(0, 0, cw, ch, halfEven(SrcLeft), halfEven(SrcTop), halfEven(SrcWidth),
                 halfEven(SrcHeight));
        } else {
            draw(x0, y0, W, H, 0, 0, W, H);
        }
    }
    ++draws_;
    view_.SetTitle(titleHead() + u" - FPS:" +
                   FormatFrameRate(host_.GetFPS(ReceiverIndex), host_.DecimalSign()) +
                   u",  Motion=" + number(motion));
    view_.Repaint();
}

// Unlike DrawImage this also draws an unchanged frame when RefreshNeeded is set. The data has to
// be fetched before the test, because the frame number arrives with it.
void MonitorForm::DrawTextData() {
    ByteString data;
    std::int32_t F = 0;
    receivers_.GetData(ReceiverIndex, data, F);
    if (F == LastFrameID && !RefreshNeeded) return;
    LastFrameID = F;
    clearClient(MonitorColour::kTextBackground);
    RefreshNeeded = false;
    const int cw = view_.ClientWidth();
    const int ch = view_.ClientHeight();
    surface_.setFontColor(0);
    surface_.setBKColor(MonitorColour::kTextBackground);
    DrawContext& dc = *surface_.HDC();
    const QString text = toQString(data);
    // With the newest text first, drawing starts at the top and any excess is lost at the bottom.
    if (receivers_.GetPlaybackMode(ReceiverIndex) == kPlaybackNewestFirst) {
        Rect r{3, 3, cw - 5, ch - 5};
        dc.drawText(text, r, kDrawFormat);
    } else {
        // Otherwise the end of the text must stay visible, so it is measured and set against the
        // bottom. For a client 200 high and text 300 high the top is 200 - 300 - 5 = -105 and the
        // first lines are cut off. Both rectangles have the same left and right, or the lines
        // would wrap differently.
        Rect measure{3, 3, cw - 5, 0};
        const int h = dc.drawText(text, measure, kMeasureFormat);
        Rect r{3, ch - h - 5, cw - 5, ch};
        dc.drawText(text, r, kDrawFormat);
    }
    ++draws_;
    view_.SetTitle(titleHead() + u" - FrameID:" + number(F));
    view_.Repaint();
}

void MonitorForm::DrawStatusText(std::string_view word) {
    const TBitmap& surface = renderedWord(word);
    clearClient(MonitorColour::kStatusBackground);
    const int cw = view_.ClientWidth();
    const int ch = view_.ClientHeight();
    const int sw = surface.Width();
    const int sh = surface.Height();
    // Very small sizes are left blank, which also keeps zero out of the divisions below. The title
    // is not changed in that case.
    if (sw < 10 || sh < 10 || cw < 10 || ch < 10) {
        view_.Repaint();
        return;
    }
    // Fits the word into the client area at its own proportions. A word of 400 by 50 has a ratio
    // of 8; in a client of 200 by 200 the width decides, giving 200 by 25.
    const double a = static_cast<double>(sw) / sh;
    const double b = static_cast<double>(cw) / ch;
    double tw = 0;
    double th = 0;
    if (a < b) {
        th = ch;
        tw = ch * a;
    } else {
        tw = cw;
        th = cw / a;
    }
    // The word is shrunk but never enlarged: in a client of 800 by 600 the same word would come
    // out at 800 by 100 and is held to 400 by 50, centred at 200, 275.
    tw = std::min({tw, static_cast<double>(sw), static_cast<double>(cw)});
    th = std::min({th, static_cast<double>(sh), static_cast<double>(ch)});
    const int iw = static_cast<int>(std::floor(tw));
    const int ih = static_cast<int>(std::floor(th));
    const int x = std::max((cw - iw) / 2, 0);
    const int y = std::max((ch - ih) / 2, 0);
    DrawContext& dc = *surface_.HDC();
    dc.setStretchBltMode(StretchMode::ColorOnColor);
    // The const_cast is there because HDC is called on a kept bitmap that was handed out as const;
    // the bitmap is only read from.
    stretchBlt(dc, x, y, iw, ih, *const_cast<TBitmap&>(surface).HDC(), 0, 0, sw, sh);
    ++draws_;
    view_.SetTitle(titleHead() + u" - " + ascii(word));
    view_.Repaint();
}

// --- window events ---

void MonitorForm::Form_Resize() {
    // Drawing that sized the window draws the picture itself at the new size.
    if (drawing_) return;
    // Both fields are needed: RefreshNeeded has the client area cleared and LastFrameID gets an
    // unchanged picture past the test in DrawImage. The drawing itself is left to a poll.
    RefreshNeeded = true;
    LastFrameID = -1;
    view_.QueuePoll();
}

void MonitorForm::Form_Activate() { host_.Activated(MonitorIndex); }

void MonitorForm::keepOnPicture(float& x, float& y) const {
    if (MonitorType != kFixed) return;
    // std::clamp requires a lower bound no greater than the upper one. The inner max guarantees
    // that when SrcWidth is still -1.
    x = std::clamp(x, SrcLeft, std::max(SrcLeft, SrcLeft + SrcWidth));
    y = std::clamp(y, SrcTop, std::max(SrcTop, SrcTop + SrcHeight));
}

void MonitorForm::keepInClient(float& x, float& y) const {
    x = std::clamp(x, 0.0f, static_cast<float>(std::max(view_.ClientWidth() - 1, 0)));
    y = std::clamp(y, 0.0f, static_cast<float>(std::max(view_.ClientHeight() - 1, 0)));
}

void MonitorForm::showSelectionRect() {
    outlineShown_ = true;
    view_.Repaint();
}

void MonitorForm::Form_MouseDown(std::int16_t button, std::int16_t shift, float x, float y) {
    if (button != kLeftButton) return;
    // The mask keeps the three lowest key bits, so this is Ctrl without the other two; Ctrl with
    // Shift starts a selection instead. Only a live receiver can be ticked, and on any other the
    // click removes the tick.
    if ((shift & 7) == kCtrlKey) {
        const bool live = receiverInUse() && !host_.IsReceiverOwnedByPlayer(ReceiverIndex);
        Checked = live ? !Checked : false;
        view_.Repaint();
        return;
    }
    // In fixed mode a press beside the picture starts nothing. The far edges are excluded, so
    // every accepted point lies on a picture pixel.
    if (MonitorType == kFixed &&
        !(SrcLeft <= x && x < SrcLeft + SrcWidth && SrcTop <= y && y < SrcTop + SrcHeight))
        return;
    // SelectionState runs from 0 (none) through 1 (pressed) and 2 (dragging) to 3 (made). Starting
    // and ending at the same point lets a plain click be told from a drag.
    SelectionState = 1;
    SelStartX = SelEndX = x;
    SelStartY = SelEndY = y;
}

void MonitorForm::Form_MouseMove(std::int16_t, std::int16_t shift, float x, float y) {
    if (SelectionState == 1) {
        // The product is 0 until the pointer has moved on both axes: from 10, 10 a move to 50, 10
        // still counts as a click, and 50, 11 begins the drag.
        if ((SelStartX - x) * (SelStartY - y) == 0) return;
        SelectionState = 2;
    }
    if (SelectionState != 2) return;
    keepOnPicture(x, y);
    keepInClient(x, y);
    SelEndX = x;
    SelEndY = y;
    if (shift & kShiftKey) KeepWindowAspect();
    showSelectionRect();
}

void MonitorForm::Form_MouseUp(std::int16_t button, std::int16_t shift, float x, float y) {
    // The right button is ignored so that a finished selection survives it and the menu commands
    // can use it.
    if (button == kRightButton) return;
    keepOnPicture(x, y);
    // A press that never became a drag removes the earlier selection.
    if (SelectionState != 2) {
        const bool wasShown = outlineShown_;
        hideSelection();
        if (wasShown) view_.Repaint();
        return;
    }
    keepInClient(x, y);
    SelEndX = x;
    SelEndY = y;
    // Applied again because the end point has just been overwritten with the raw pointer position.
    if (shift & kShiftKey) KeepWindowAspect();
    SelectionState = 3;
    showSelectionRect();
}

// Moves the end corner so that the selection gets the proportions of the client area, with the
// start corner fixed. The shorter side is lengthened: in a client of 400 by 200, a drag from 0, 0
// to 100, 20 ends at 100, 50. If that leaves the allowed area, both sides are shortened together.
void MonitorForm::KeepWindowAspect() {
    const int cw = view_.ClientWidth();
    const int ch = view_.ClientHeight();
    if (ch <= 0 || cw <= 0) return;
    double right = cw;
    double bottom = ch;
    double left = 0;
    double top = 0;
    // In fixed mode the limits are the visible part of the picture, that is, where picture and
    // client area overlap.
    if (MonitorType == kFixed) {
        if (SrcLeft > 0) left = SrcLeft;
        if (SrcTop > 0) top = SrcTop;
        right = std::min(right, static_cast<double>(SrcLeft) + SrcWidth);
        bottom = std::min(bottom, static_cast<double>(SrcTop) + SrcHeight);
    }
    const double ratio = static_cast<double>(cw) / ch;
    double dx = static_cast<double>(SelEndX) - SelStartX;
    double dy = static_cast<double>(SelEndY) - SelStartY;
    // The direction is kept apart so that the sums can use plain lengths and a drag up or to the
    // left stays one.
    const double sx = dx < 0 ? -1 : 1;
    const double sy = dy < 0 ? -1 : 1;
    dx = std::abs(dx);
    dy = std::abs(dy);
    double x2 = SelEndX;
    double y2 = SelEndY;
    if (dy * ratio < dx) {
        dy = dx / ratio;
        y2 = SelStartY + sy * dy;
        if (y2 < top) {
            dx = dx + (y2 - top) * ratio;
            y2 = top;
            x2 = SelStartX + sx * dx;
        }
        // Bottom is one past the last row. With a client of 400 by 200, a drag from 0, 180 to 100,
        // 190 would end at row 230; dx becomes 100 - 31 * 2 = 38 and the end 38, 199, which is 38
        // by 19 and still two to one.
        if (y2 >= bottom) {
            dx = dx - (y2 - bottom + 1) * ratio;
            y2 = bottom - 1;
            x2 = SelStartX + sx * dx;
        }
    } else {
        dx = dy * ratio;
        x2 = SelStartX + sx * dx;
        if (x2 < left) {
            dy = dy + (x2 - left) / ratio;
            x2 = left;
            y2 = SelStartY + sy * dy;
        }
        if (x2 >= right) {
            dy = dy - (x2 - right + 1) / ratio;
            x2 = right - 1;
            y2 = SelStartY + sy * dy;
        }
    }
    SelEndX = static_cast<float>(x2);
    SelEndY = static_cast<float>(y2);
}

// Sends this window's receiver to the general monitor, a stretched window the size of the screen
// that is created on first use. A double click in the general monitor itself closes it.
void MonitorForm::Form_DblClick() {
    if (host_.SingleWindowMode()) return;
    if (host_.Form(host_.GeneralMonitorIndex()) == nullptr) {
        const std::int16_t n = host_.CreateMonitor();
        MonitorForm* general = host_.Form(n);
        if (general == nullptr) return;
        host_.SetGeneralMonitorIndex(n);
        general->InitMonitor(n, "General Monitor");
        general->view_.Move(0, 0, host_.ScreenWidth(), host_.ScreenHeight());
        general->SetMonitorType(kStretched);
        general->SetReceiver(ReceiverIndex);
        general->view_.ShowWindow();
        general->view_.BringToFront();
    }
    const std::int16_t g = host_.GeneralMonitorIndex();
    if (MonitorIndex != g) {
        if (MonitorForm* general = host_.Form(g)) general->SetReceiver(ReceiverIndex);
    } else {
        // The index is cleared before the close, so the host no longer names a window that is
        // going away. The close comes last because it concerns this very form.
        host_.SetGeneralMonitorIndex(-1);
        host_.CloseMonitor(g);
    }
}

void MonitorForm::Form_KeyDown(std::uint16_t keyCode, std::uint16_t shift) {
    switch (keyCode) {
        case kVkM:
            SearchMotion();
            return;
        case kVkN:
            SetNextReceiver();
            return;
        case kVkO:
            SearchFrame(3);
            return;
        case kVkP:
            SearchFrame(2);
            return;
        case kVkG:
            SnapMonitor();
            return;
        default:
            host_.OtherKey(keyCode, shift, MonitorIndex);
            return;
    }
}

MonitorMenuState MonitorForm::MenuState() const {
    MonitorMenuInput in;
    in.DataType = DataType;
    in.SelectionState = SelectionState;
    in.ReceiverInUse = receiverInUse();
    // Ownership is asked for only when the receiver is in use.
    in.OwnedByPlayer = in.ReceiverInUse && host_.IsReceiverOwnedByPlayer(ReceiverIndex);
    in.PlaybackRight = host_.MayPlayBack();
    in.ReportRight = host_.MayReport();
    return PrepareMenu(in);
}

void MonitorForm::RunCommand(MonitorCommand command) {
    using C = MonitorCommand;
    switch (command) {
        case C::Playback:
            return Playback_Click();
        case C::TxtSrch:
            return TxtSrch_Click();
        case C::TxtCnt:
            return TxtCnt_Click();
        case C::SelectAll:
            return SelectAll_Click();
        case C::NewMonSelect:
            return NewMonSelect_Click();
        case C::SearchM:
            return SearchMotion();
        case C::Clipbrd:
            return Clipbrd_Click();
        case C::CoordinateCopy:
            return CoordinateCopy_Click();
        case C::ZNorm:
            return ZNorm_Click();
        case C::ZSelection:
            return ZSelection_Click();
        case C::ZoomeOne:
            return ZoomeOne_Click();
        case C::ZoomTwo:
            return ZoomTwo_Click();
        case C::ZoomHalf:
            return ZoomHalf_Click();
        case C::ImageFit:
            return ImageFit_Click();
        case C::mPrint:
            return mPrint_Click();
        case C::Clone:
            return Clone_Click();
        case C::Props:
            return Props_Click();
        default:
            return;  // submenus
    }
}

// --- commands ---

std::int16_t MonitorForm::owningPlayer() const {
    // Gives -1 when no player owns the receiver. The callers test for less than 1, so player 0 is
    // refused as well.
    if (!receiverInUse() || !host_.IsReceiverOwnedByPlayer(ReceiverIndex)) return -1;
    return host_.PlayerOfReceiver(ReceiverIndex);
}

void MonitorForm::Playback_Click() {
    // The list starts with one unused zero element and the sources follow from index 1: sources 7
    // and 9 give 0, 7, 9. That is why the size must exceed 1 before a player is opened.
    std::vector<std::int16_t> sources(1);
    const auto live = [this](const MonitorForm& f) {
        return f.receiverInUse() && !host_.IsReceiverOwnedByPlayer(f.ReceiverIndex);
    };
    // A ticked window speaks for all ticked windows with a live receiver; an unticked one stands
    // for itself alone. Empty slots give a null form and are passed over.
    if (Checked) {
        for (std::int16_t n = 1; n <= host_.LastMonitorSlot(); ++n) {
            const MonitorForm* f = host_.Form(n);
            if (f != nullptr && f->Checked && live(*f))
                sources.push_back(host_.GetSrcID(f->ReceiverIndex));
        }
    } else if (live(*this)) {
        sources.push_back(host_.GetSrcID(ReceiverIndex));
    }
    if (sources.size() > 1) host_.OpenPlayer(sources);
}

void MonitorForm::TxtSrch_Click() {
    const std::int16_t p = owningPlayer();
    if (p < 1) return;
    host_.TextSearch(MonitorIndex, p, host_.GetSrcID(ReceiverIndex),
                     host_.GetSrcName(ReceiverIndex));
}

void MonitorForm::TxtCnt_Click() {
    const std::int16_t p = owningPlayer();
    if (p < 1) return;
    host_.TextReport(MonitorIndex, p, host_.GetSrcID(ReceiverIndex));
}

void MonitorForm::SearchMotion() {
    const std::int16_t p = owningPlayer();
    if (p < 1 || DataType == kTypeText || SelectionState != 3) return;
    // Percent of a picture not seen yet means nothing.
    if (SrcImageWidth <= 0 || SrcImageHeight <= 0) return;
    // Decided: the area sent is clamped to the picture, as the wall's motion
    // search clamps it (SelectionPercent), so a selection reaching past the
    // picture (fixed size, "Select all" one pixel past the edge) still asks
    // for an area the server can search, and every value fits its byte.
    Percentages pc{std::round(SelectionLeft() * 100.0 / SrcImageWidth),
                   std::round(SelectionTop() * 100.0 / SrcImageHeight),
                   std::round(SelectionWidth() * 100.0 / SrcImageWidth),
                   std::round(SelectionHeight() * 100.0 / SrcImageHeight)};
    // Position and size are rounded separately and can add up to more than 100: 33.5 and 66.5
    // become 34 and 67. The clamp then moves left back to 33.
    clampPercentages(pc);
    const MotionArea area{static_cast<std::uint8_t>(pc.left), static_cast<std::uint8_t>(pc.top),
                          static_cast<std::uint8_t>(pc.width),
                          static_cast<std::uint8_t>(pc.height)};
    host_.SearchMotion(p, MonitorIndex, host_.GetSrcID(ReceiverIndex), area);
}

void MonitorForm::SearchFrame(std::uint8_t code) {
    const std::int16_t p = owningPlayer();
    if (p < 1) return;
    host_.SearchNextFrame(p, MonitorIndex, host_.GetSrcID(ReceiverIndex), code);
}

void MonitorForm::SelectAll_Click() {
    const float cw = static_cast<float>(view_.ClientWidth());
    const float ch = static_cast<float>(view_.ClientHeight());
    // In fixed mode the selection covers the part of the picture inside the client area, so
    // borders and cut-off parts stay out.
    if (MonitorType == kFixed) {
        SelStartX = std::max(SrcLeft, 0.0f);
        SelStartY = std::max(SrcTop, 0.0f);
        SelEndX = SrcLeft + SrcWidth;
        SelEndY = SrcTop + SrcHeight;
        if (SelEndX >= cw) SelEndX = cw - 1;
        if (SelEndY >= ch) SelEndY = ch - 1;
    } else {
        SelStartX = 0;
        SelStartY = 0;
        SelEndX = cw;
        SelEndY = ch;
    }
    SelectionState = 3;
    showSelectionRect();
}

void MonitorForm::NewMonSelect_Click() {
    const std::int16_t n = host_.CreateMonitor();
    MonitorForm* m = host_.Form(n);
    if (m == nullptr) return;
    m->InitMonitor(n, "Monitor " + std::to_string(n));
    m->SetReceiver(ReceiverIndex);
    m->SetMonitorType(kStretched);
    m->SetLastWidthHeight(SrcImageWidth, SrcImageHeight);
    m->SetPlayerIndex(PlayerIndex);
    // Comes after SetReceiver and SetMonitorType, since both reset the source width. The selection
    // is read from this form and is already in picture pixels.
    m->SetSrcRect(SelectionLeft(), SelectionTop(), SelectionWidth(), SelectionHeight());
    const Rect r = Outline();
    // The new client area gets the size of the outline, so the selected part appears at the same
    // scale as here. The frame thickness used is the one measured on this window.
    m->view_.Move(m->view_.Left(), m->view_.Top(), ClientToOuterWidth(r.width()),
                  ClientToOuterHeight(r.height()));
    m->view_.ShowWindow();
    m->view_.BringToFront();
}

void MonitorForm::Clipbrd_Click() {
    // Copies the pixels as drawn in the window, at their present scale, and not those of the
    // source picture.
    const Rect r = Outline();
    host_.ToClipboard(surface_.image(), r.left, r.top, r.width(), r.height());
}

void MonitorForm::CoordinateCopy_Click() {
    if (SrcImageWidth <= 0 || SrcImageHeight <= 0) return;
    // Halves go to the even number here, while SearchMotion rounds them away from zero: 12.5 is
    // shown as 12 and sent as 13.
    Percentages pc{std::nearbyint(SelectionLeft() * 100.0 / SrcImageWidth),
                   std::nearbyint(SelectionTop() * 100.0 / SrcImageHeight),
                   std::nearbyint(SelectionWidth() * 100.0 / SrcImageWidth),
                   std::nearbyint(SelectionHeight() * 100.0 / SrcImageHeight)};
    clampPercentages(pc);
    const auto whole = [](double v) { return number(static_cast<std::int64_t>(v)); };
    host_.ShowMessage(u"Left=" + whole(pc.left) + u", Top=" + whole(pc.top) + u", Width=" +
                      whole(pc.width) + u", Height=" + whole(pc.height));
}

void MonitorForm::ZNorm_Click() {
    MonitorType = kStretched;
    SrcWidth = -1;
    hideSelection();
    // Lets the poll below draw at once even if the picture has not changed, as with a paused
    // player.
    LastFrameID = -1;
    Timer1_Timer();
}

void MonitorForm::ZSelection_Click() {
    // All four values are taken before anything is changed, because they are computed from the
    // rectangle and type that are replaced next. This also lets one zoom follow another: with 200
    // pixels from 50 shown in a client of 400, a selection 200 wide at 100 becomes 100 pixels from
    // 100.
    const float left = SelectionLeft();
    const float top = SelectionTop();
    const float width = SelectionWidth();
    const float height = SelectionHeight();
    SetSrcRect(left, top, width, height);
    MonitorType = kStretched;
    hideSelection();
    LastFrameID = -1;
    Timer1_Timer();
}

// Sizes the window in proportion to the source rectangle and leaves that rectangle's width and
// height alone. Choosing "Double" twice therefore gives the same window, not one four times as
// large.
void MonitorForm::zoomTo(double width, double height) {
    if (SrcWidth < 1 || SrcHeight < 1) return;  // no source rectangle yet
    if (MonitorType != kStretched) {
        // The fields place the picture in the window in the other modes: the
        // stretched window shows the whole picture at that size.
        SrcLeft = 0;
        SrcTop = 0;
    }
    MonitorType = kStretched;
    hideSelection();
    setClientSize(static_cast<int>(width), static_cast<int>(height));
    view_.Repaint();
}

void MonitorForm::ZoomeOne_Click() { zoomTo(halfEven(SrcWidth), halfEven(SrcHeight)); }
void MonitorForm::ZoomTwo_Click() { zoomTo(halfEven(2.0 * SrcWidth), halfEven(2.0 * SrcHeight)); }
// Whole-number division drops the remainder: a width of 321 gives 160.
void MonitorForm::ZoomHalf_Click() { zoomTo(halfEven(SrcWidth) / 2, halfEven(SrcHeight) / 2); }

void MonitorForm::ImageFit_Click() {
    // Drops any zoom, so that a stretched window shows the whole picture at its own size. If no
    // picture size is known yet, DrawImage calls this again when the first picture arrives.
    SrcWidth = -1;
    if (SrcImageWidth != 0 && SrcImageHeight != 0) {
        FitPending = false;
        setClientSize(SrcImageWidth, SrcImageHeight);
    } else {
        FitPending = true;
    }
}

// The host prints the client picture at its size on the screen (96 dots per
// inch), shrunk to fit the page, as the wall's tile print does: pixel for
// pixel it would be one sixth as large on a 600-dpi printer.
void MonitorForm::mPrint_Click() { host_.Print(surface_.image()); }

void MonitorForm::Clone_Click() {
    const std::int16_t n = host_.CreateMonitor();
    MonitorForm* m = host_.Form(n);
    if (m == nullptr) return;
    m->InitMonitor(n, "Monitor " + std::to_string(n));
    m->view_.Move(m->view_.Left(), m->view_.Top(), view_.Width(), view_.Height());
    m->SetMonitorType(MonitorType);
    m->SetReceiver(ReceiverIndex);
    m->SetPlayerIndex(PlayerIndex);
    m->SetLastWidthHeight(SrcImageWidth, SrcImageHeight);
    // Set last for the same reason as in NewMonSelect_Click. The selection, the tick and the
    // volume are not carried over to the copy.
    m->SetSrcRect(SrcLeft, SrcTop, SrcWidth, SrcHeight);
    m->view_.ShowWindow();
    m->view_.BringToFront();
}

void MonitorForm::Props_Click() { host_.ShowProperties(MonitorIndex); }

// Moves the window so that its left and top edges meet the nearest right and bottom edges around
// it. The two axes are decided separately, starting from the right edge of the main window and
// from 0 at the top.
void MonitorForm::SnapMonitor() {
    const std::int32_t left = view_.Left();
    const std::int32_t top = view_.Top();
    const std::int32_t width = view_.Width();
    const std::int32_t height = view_.Height();
    std::int32_t hx = host_.MainWindowRight();
    std::int32_t vy = 0;
    for (std::int16_t n = 1; n <= host_.LastMonitorSlot(); ++n) {
        const MonitorForm* f = host_.Form(n);
        if (f == nullptr || f == this) continue;
        const MonitorFormView& o = f->view_;
        // A right edge counts only if the two windows overlap in height, and a bottom edge further
        // down only if they overlap in width; windows that merely touch do not overlap.
        if (o.Top() + o.Height() > top && top + height > o.Top()) {
            const std::int32_t edge = o.Left() + o.Width();
            if (std::abs(edge - left) < std::abs(hx - left)) hx = edge;
        }
        if (o.Left() + o.Width() > left && left + width > o.Left()) {
            const std::int32_t edge = o.Top() + o.Height();
            if (std::abs(edge - top) < std::abs(vy - top)) vy = edge;
        }
    }
    // With left at 5000, an edge at 5300 is 300 away and is taken; one at 5450 is exactly 450 away
    // and is not.
    const std::int32_t newLeft = std::abs(hx - left) < kSnapDistance ? hx : left;
    const std::int32_t newTop = std::abs(vy - top) < kSnapDistance ? vy : top;
    if (newLeft != left || newTop != top) view_.Move(newLeft, newTop, width, height);
}

// --- sizes ---

std::int32_t MonitorForm::ClientToOuterWidth(double clientWidth) const {
    return halfEven(
        (view_.Width() / static_cast<double>(kTwipsPerPixel) - view_.ClientWidth() + clientWidth) *
        kTwipsPerPixel);
}

std::int32_t MonitorForm::ClientToOuterHeight(double clientHeight) const {
    return halfEven((view_.Height() / static_cast<double>(kTwipsPerPixel) - view_.ClientHeight() +
                     clientHeight) *
                    kTwipsPerPixel);
}

void MonitorForm::setClientSize(int width, int height) {
    view_.Move(view_.Left(), view_.Top(), ClientToOuterWidth(width), ClientToOuterHeight(height));
}

// A failed copy is reported to the user here, and the caller is not told of it.
void MonitorFormHost::ToClipboard(const QImage& client, int left, int top, int width, int height) {
    if (!CopyTileToClipboard(client, left, top, width, height))
        ShowMessage(u"The clipboard cannot be reached.");
}

}  // namespace ostrel
