#include "client/foundation/ui/window_frame.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "client/foundation/ui/twips.h"

namespace ostrel {

namespace {

// The window manager's buttons in a title bar, counted in title bar heights.
constexpr int kTitleButtonRoom = 5;

constexpr const char* kStandInProperty = "ostrelStandInFrame";
constexpr const char* kTitleButtonsProperty = "ostrelRoomForTitleButtons";
constexpr const char* kPlacementName = "ostrelOuterPlacement";

// A window manager frames a window it maps within this time; the frame is
// looked for this often meanwhile, as Qt learns it without an event of the
// window's own.
constexpr int kFramingWaitMs = 3000;
constexpr int kFramingLookMs = 50;

// The client areas kept while a window waits for its frame.
constexpr std::size_t kGivenKept = 8;

}  // namespace

FrameMargins FrameOfExtent(int across, int down) {
    const int border = std::max(0, across) / 2;
    return FrameMargins{border, std::max(0, down - border), std::max(0, across) - border, border};
}

PixelRect ClientOfOuter(const PixelRect& outer, const FrameMargins& frame) {
    return PixelRect{outer.left + frame.left, outer.top + frame.top,
                     std::max(1, outer.width - frame.across()),
                     std::max(1, outer.height - frame.down())};
}

PixelRect OuterOfClient(const PixelRect& client, const FrameMargins& frame) {
    return PixelRect{client.left - frame.left, client.top - frame.top,
                     client.width + frame.across(), client.height + frame.down()};
}

int NarrowestFramedWidth(const FrameMargins& frame) {
    const int titleBar = frame.top - frame.bottom;
    if (titleBar <= 0) return 0;
    return frame.across() + kTitleButtonRoom * titleBar;
}

bool PlaceAgainOnceFramed(const PixelRect& now, const FrameMargins& frame,
                          const std::vector<PixelRect>& given, const FrameMargins& placedBy) {
    if (given.empty()) return false;
    const bool sizeGiven = std::any_of(given.begin(), given.end(), [&](const PixelRect& r) {
        return r.width == now.width && r.height == now.height;
    });
    if (!sizeGiven) return false;
    return !(frame == placedBy) || !(now == given.back());
}

PixelRect KeepOuterOnArea(const PixelRect& outer, const PixelRect& area) {
    PixelRect kept = outer;
    if (area.width <= 0 || area.height <= 0) return kept;
    kept.left = std::max(area.left, std::min(kept.left, area.right() - kept.width));
    kept.top = std::max(area.top, std::min(kept.top, area.bottom() - kept.height));
    return kept;
}

// --- Qt windows -----------------------------------------------------------------

namespace {

FrameMargins marginsOf(const QMargins& m) {
    return FrameMargins{m.left(), m.top(), m.right(), m.bottom()};
}

bool framedByItsKind(const QWidget& w) {
    const Qt::WindowType type = w.windowType();
    return w.isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
           !w.windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The frame the window manager reports for the window; none before it has
// framed the window (or without a window manager).
FrameMargins reportedFrame(const QWidget& w) {
    const QWindow* handle = w.windowHandle();
    if (handle == nullptr || !w.isVisible()) return {};
    return marginsOf(handle->frameMargins());
}

// The frame of any window the window manager has framed.
FrameMargins frameOfAnotherWindow() {
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (!framedByItsKind(*w)) continue;
        const FrameMargins frame = reportedFrame(*w);
        if (!frame.none()) return frame;
    }
    return {};
}

PixelRect rectOf(const QRect& r) { return PixelRect{r.x(), r.y(), r.width(), r.height()}; }
QRect qRectOf(const PixelRect& r) { return QRect(r.left, r.top, r.width, r.height); }

// One window's placement by its outer rectangle. Placed while its frame is
// not known yet, the window is placed again by the real frame once the
// window manager has framed it.
class OuterPlacement final : public QObject {
public:
    explicit OuterPlacement(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(QLatin1String(kPlacementName));
        window.installEventFilter(this);
        look_.setInterval(kFramingLookMs);
        connect(&look_, &QTimer::timeout, this, [this] {
            lookedMs_ += kFramingLookMs;
            check();
            if (lookedMs_ >= kFramingWaitMs) look_.stop();
        });
    }

    static OuterPlacement* of(const QWidget& window) {
        // Found by name: the class has no meta-object of its own.
        return dynamic_cast<OuterPlacement*>(
            window.findChild<QObject*>(QLatin1String(kPlacementName), Qt::FindDirectChildrenOnly));
    }

    void place(const PixelRect& outer, WindowPlacing placing) {
        outer_ = outer;
        placing_ = placing;
        const FrameMargins frame = FrameMarginsOf(window_);
        // Placed again while it waits: the sizes it was given before may
        // still be answered by the window manager.
        if (!waiting_) given_.clear();
        apply(frame);
        // A frame of the window's own, or a stand-in, is the one it keeps.
        waiting_ = !hasStandIn() && reportedFrame(window_).none();
        if (!waiting_) {
            look_.stop();
        } else if (window_.isVisible()) {
            lookForFrame();
        }
    }

    // The rectangle it was given, while the frame is not known yet and the
    // window's client area is still where it was put.
    bool reports(PixelRect& outer) const {
        if (!waiting_ || !window_.isWindow() || window_.geometry() != client_) return false;
        outer = placed_;
        return true;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_ || !waiting_) return false;
        switch (event->type()) {
            case QEvent::Show:
                check();
                if (waiting_) lookForFrame();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Paint:
            case QEvent::UpdateRequest:
            case QEvent::WindowActivate:
            case QEvent::ActivationChange:
                check();
                break;
            default:
                break;
        }
        return false;
    }

private:
    // Looks for the frame for a while from now: once the window is mapped,
    // no event of its own need follow the window manager's framing.
    void lookForFrame() {
        lookedMs_ = 0;
        look_.start();
    }

    bool hasStandIn() const { return window_.property(kStandInProperty).isValid(); }

    void apply(const FrameMargins& frame) {
        frame_ = frame;
        PixelRect outer = outer_;
        if (placing_.sizeIsClient) {
            outer.width += frame.across();
            outer.height += frame.down();
        }
        const bool titleButtons = window_.property(kTitleButtonsProperty).toBool();
        outer.width = std::max({outer.width, window_.minimumWidth() + frame.across(),
                                titleButtons ? NarrowestFramedWidth(frame) : 0});
        if (placing_.onAvailableScreen) outer = KeepOuterOnArea(outer, AvailableAreaOf(window_));
        const PixelRect client = ClientOfOuter(outer, frame);
        if (hasStandIn()) {
            // A stand-in frame is measured, not drawn: the window stands
            // where Qt puts its own frame.
            window_.resize(client.width, client.height);
            window_.move(outer.left, outer.top);
        } else {
            // By the client area: a window manager keeps a client window
            // where it is asked to be and puts its frame around it.
            window_.setGeometry(qRectOf(client));
        }
        client_ = window_.geometry();
        given_.push_back(rectOf(client_));
        if (given_.size() > kGivenKept) given_.erase(given_.begin());
        // What the window took (Qt holds it to its minimum and maximum size).
        placed_ = outer;
        placed_.width = client_.width() + frame.across();
        placed_.height = client_.height() + frame.down();
    }

    void check() {
        if (!window_.isWindow()) {
            waiting_ = false;
            look_.stop();
            return;
        }
        const FrameMargins frame = reportedFrame(window_);
        if (frame.none()) return;  // not framed yet, or no window manager
        waiting_ = false;
        look_.stop();
        const bool again = PlaceAgainOnceFramed(rectOf(window_.geometry()), frame, given_, frame_);
        given_.clear();
        if (again) apply(frame);
    }

    QWidget& window_;
    PixelRect outer_;
    PixelRect placed_;
    WindowPlacing placing_;
    FrameMargins frame_;
    QRect client_;
    // What it was given while it waits for its frame.
    std::vector<PixelRect> given_;
    bool waiting_ = false;
    QTimer look_;
    int lookedMs_ = 0;
};

}  // namespace

FrameMargins FrameMarginsOf(const QWidget& window) {
    const QVariant standIn = window.property(kStandInProperty);
    if (standIn.isValid()) {
        const QRect r = standIn.toRect();  // the four sides, as a rectangle's coordinates
        return FrameMargins{r.left(), r.top(), r.width(), r.height()};
    }
    if (!framedByItsKind(window)) return {};
    const FrameMargins reported = reportedFrame(window);
    if (!reported.none()) return reported;
    return frameOfAnotherWindow();
}

void SetStandInFrame(QWidget& window, const FrameMargins& frame) {
    window.setProperty(kStandInProperty, QRect(frame.left, frame.top, frame.right, frame.bottom));
}

void KeepRoomForTitleButtons(QWidget& window) { window.setProperty(kTitleButtonsProperty, true); }

PixelRect OuterGeometryOf(const QWidget& window) {
    if (const OuterPlacement* placement = OuterPlacement::of(window)) {
        PixelRect outer;
        if (placement->reports(outer)) return outer;
    }
    // The frame it has, not the one it will get.
    const bool standIn = window.property(kStandInProperty).isValid();
    PixelRect outer = OuterOfClient(rectOf(window.geometry()),
                                    standIn ? FrameMarginsOf(window) : reportedFrame(window));
    if (standIn) {
        outer.left = window.frameGeometry().x();
        outer.top = window.frameGeometry().y();
    }
    return outer;
}

void SetOuterGeometry(QWidget& window, const PixelRect& outer, WindowPlacing placing) {
    OuterPlacement* placement = OuterPlacement::of(window);
    if (placement == nullptr) placement = new OuterPlacement(window);  // owned by the window
    placement->place(outer, placing);
}

PixelRect AvailableAreaOf(const QWidget& window) {
    const QScreen* screen = ScreenOf(window);
    return screen != nullptr ? rectOf(screen->availableGeometry()) : PixelRect{};
}

void CentreOnScreen(QWidget& window, const QWidget* near) {
    const PixelRect area = AvailableAreaOf(near != nullptr ? *near : window);
    // The client area keeps its size; the frame it will have is centred.
    const FrameMargins frame = FrameMarginsOf(window);
    const QSize client = window.size();
    const int width = client.width() + frame.across();
    const int height = client.height() + frame.down();
    SetOuterGeometry(
        window,
        PixelRect{area.left + (area.width - width) / 2, area.top + (area.height - height) / 2,
                  client.width(), client.height()},
        WindowPlacing{.onAvailableScreen = true, .sizeIsClient = true});
}

}  // namespace ostrel
