/*
 * Puts a MonitorForm on screen as a top-level Qt window. Timer ticks, queued polls, mouse, key,
 * resize and activation events become calls on the form, which in turn moves, titles and times the
 * window through the methods implemented here. Painting reads the form's surface, check mark,
 * indicator and outline back. Apart from painting, calls into the form run under a Guard, and once
 * Detach has cleared host_ a new Guard is not live, so later events no longer reach the form. The
 * context menu spans two events: the right press records which items are enabled, the release
 * shows the menu.
 */
#include "client/monitors/window/monitor_widget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <map>

#include "client/foundation/ui/key_codes.h"
#include "client/foundation/ui/window_frame.h"

namespace ostrel {

namespace {

// Red sits in the lowest byte, the reverse of Qt's usual packing, so the channels are taken apart
// one by one: 0x7F0000 gives red 0, green 0, blue 127.
QColor colourOf(ColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Rounds to the nearest pixel: 4800 twips give 320, and 4810 (320.67) give 321. Whole multiples of
// 15, which Left, Top, Width and Height return, come back exactly, so reading the frame and moving
// to it does not drift.
int pixels(std::int32_t twips) {
    return static_cast<int>(std::nearbyint(static_cast<double>(twips) / kTwipsPerPixel));
}

}  // namespace

// Numbers the buttons as the form expects them; a button it has no number for becomes 0.
std::int16_t MonitorButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

std::int16_t MonitorShift(Qt::KeyboardModifiers modifiers) {
    return static_cast<std::int16_t>(ModifierState(modifiers));
}

// Holds the client state's handler scope for one event, so that a window
// closed from inside its own handler is destroyed only after it.
class MonitorWidget::Guard {
public:
    explicit Guard(MonitorWidget& w) : host_(w.host_) {
        if (host_ != nullptr) host_->EnterHandler();
    }
    ~Guard() {
        if (host_ != nullptr) host_->LeaveHandler();
    }
    // A copy would call LeaveHandler a second time for a single EnterHandler.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    // Tells whether the host was there when the scope opened; a Detach during the event does not
    // change the answer.
    bool live() const { return host_ != nullptr; }

private:
    // A copy of the pointer, not a look at the widget's: if the event itself leads to Detach, the
    // destructor still calls LeaveHandler on the host that was entered. The host must therefore
    // outlive the event.
    MonitorFormHost* host_;
};

MonitorWidget::MonitorWidget(MonitorFormHost& host, WallReceivers& receivers, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(&host) {
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // client area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are also wanted with no button held; they reach the form with a button mask of 0.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(320, 240);
    form_ = std::make_unique<MonitorForm>(host, receivers, *this);
    keys_.Watch(*this);
    // The keys the window hands on reach its form as key codes.
    onKey = [this](KeyPress key) { form_->Form_KeyDown(key.keyCode, key.shift); };
    connect(&timer_, &QTimer::timeout, this, [this] {
        Guard guard(*this);
        if (guard.live()) form_->Timer1_Timer();
    });
}

MonitorWidget::~MonitorWidget() = default;

// Cuts the window off from the client state while the widget and its form still exist. The timer
// cannot be started again because SetTimer checks host_, a poll already queued finds its Guard not
// live, and closeEvent lets the window close without asking onUserClose.
void MonitorWidget::Detach() {
    host_ = nullptr;
    timer_.stop();
    onKey = nullptr;
    onUserClose = nullptr;
    closingByCode_ = true;
}

void MonitorWidget::setFrameMargins(int horizontal, int vertical) {
    SetStandInFrame(*this, FrameOfExtent(horizontal, vertical));
}

std::int32_t MonitorWidget::Left() const { return OuterGeometryOf(*this).left * kTwipsPerPixel; }
std::int32_t MonitorWidget::Top() const { return OuterGeometryOf(*this).top * kTwipsPerPixel; }
std::int32_t MonitorWidget::Width() const { return OuterGeometryOf(*this).width * kTwipsPerPixel; }
std::int32_t MonitorWidget::Height() const {
    return OuterGeometryOf(*this).height * kTwipsPerPixel;
}

void MonitorWidget::Move(std::int32_t left, std::int32_t top, std::int32_t w, std::int32_t h) {
    SetOuterGeometry(*this, PixelRect{pixels(left), pixels(top), pixels(w), pixels(h)});
}

void MonitorWidget::SetTitle(const std::u16string& title) {
    setWindowTitle(QString::fromStdU16String(title));
}

void MonitorWidget::SetTimer(std::int32_t milliseconds, bool enabled) {
    timer_.setInterval(milliseconds);
    if (enabled && host_ != nullptr) {
        // Starting a running timer begins its interval anew, so each enabling call puts the next
        // poll a full interval away.
        timer_.start();
    } else {
        timer_.stop();
    }
}

void MonitorWidget::QueuePoll() {
    if (pollQueued_) return;
    pollQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the poll runs, so that the poll can itself queue the next one.
        pollQueued_ = false;
        Guard guard(*this);
        if (guard.live()) form_->Timer1_Timer();
    });
}

void MonitorWidget::BringToFront() {
    raise();
    activateWindow();
}

void MonitorWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage image = form_->Surface().image();
    // The surface is drawn unscaled from the top left; black fills whatever it leaves uncovered,
    // for instance just after the window has grown.
    p.fillRect(rect(), Qt::black);
    if (!image.isNull()) p.drawImage(0, 0, image);
    if (form_->Checked) {
        // A green tick in a white box, bottom left.
        const QRect box(5, height() - 25, 18, 20);
        p.fillRect(box, Qt::white);
        p.setPen(QPen(QColor(0, 160, 0), 3));
        p.drawLine(box.left() + 3, box.top() + 10, box.left() + 7, box.bottom() - 4);
        p.drawLine(box.left() + 7, box.bottom() - 4, box.right() - 3, box.top() + 4);
    }
    // Drawn after the picture so that it stays visible: in a client 320 wide it covers x 300 to
    // 316, leaving 3 pixels at the right edge.
    p.fillRect(QRect(width() - 20, 5, 17, 9), colourOf(form_->Indicator));
    if (form_->OutlineShown()) {
        const Rect r = form_->Outline();
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one pixel more than the size it is given, so an
        // outline 100 wide is passed as 99 to stay within its rectangle.
        p.drawRect(r.left, r.top, r.width() - 1, r.height() - 1);
    }
}

void MonitorWidget::resizeEvent(QResizeEvent*) {
    if (!form_) return;  // the first size, before the form exists
    Guard guard(*this);
    if (guard.live()) form_->Form_Resize();
}

void MonitorWidget::mousePressEvent(QMouseEvent* e) {
    Guard guard(*this);
    if (!guard.live()) return;
    const std::int16_t button = MonitorButton(e->button());
    if (button == 2) {
        // The enabling is taken at the press and applied by buildMenu at the release. The form is
        // not told of the right press.
        menuState_ = form_->MenuState();
        return;
    }
    form_->Form_MouseDown(button, MonitorShift(e->modifiers()),
                          static_cast<float>(e->position().x()),
                          static_cast<float>(e->position().y()));
}

void MonitorWidget::mouseMoveEvent(QMouseEvent* e) {
    Guard guard(*this);
    if (!guard.live()) return;
    // Unlike a press or release, a move reports all held buttons added together: left and right
    // give 3.
    std::int16_t buttons = 0;
    if (e->buttons() & Qt::LeftButton) buttons |= 1;
    if (e->buttons() & Qt::RightButton) buttons |= 2;
    if (e->buttons() & Qt::MiddleButton) buttons |= 4;
    form_->Form_MouseMove(buttons, MonitorShift(e->modifiers()),
                          static_cast<float>(e->position().x()),
                          static_cast<float>(e->position().y()));
}

void MonitorWidget::mouseReleaseEvent(QMouseEvent* e) {
    Guard guard(*this);
    if (!guard.live()) return;
    const std::int16_t button = MonitorButton(e->button());
    if (button == 2) {
        buildMenu();
        // popup returns at once, so this Guard ends before an item is chosen; the chosen action
        // opens its own.
        menu_->popup(mapToGlobal(e->position().toPoint()));
        return;
    }
    form_->Form_MouseUp(button, MonitorShift(e->modifiers()), static_cast<float>(e->position().x()),
                        static_cast<float>(e->position().y()));
}

// Qt sends this in place of the second press, so the form gets no Form_MouseDown for it, though
// the release still follows.
void MonitorWidget::mouseDoubleClickEvent(QMouseEvent*) {
    Guard guard(*this);
    if (guard.live()) form_->Form_DblClick();
}

// Returns true when the key is taken and nullopt for the keys the window does not handle here.
// Qt's codes for letters are the capital ASCII values whether or not Shift is held, so 'G' matches
// both cases and serves unchanged as the form's key code.
std::optional<bool> MonitorWidget::ownKey(const QKeyEvent& e) {
    Guard guard(*this);
    // A window whose form is going takes no keys.
    if (!guard.live()) return true;
    const int key = e.key();
    if (key != 'G' && key != 'M' && key != 'N' && key != 'O' && key != 'P') return std::nullopt;
    form_->Form_KeyDown(static_cast<std::uint16_t>(key),
                        static_cast<std::uint16_t>(MonitorShift(e.modifiers())));
    return true;
}

void MonitorWidget::handOnKey(KeyPress key) {
    Guard guard(*this);
    // onKey is empty after Detach. Its handler opens no Guard of its own and relies on this one.
    if (guard.live() && onKey) onKey(key);
}

void MonitorWidget::keyPressEvent(QKeyEvent*) {
    // The keys no one uses stop here too: none leaves the window.
}

void MonitorWidget::closeEvent(QCloseEvent* e) {
    timer_.stop();
    // Only a close coming from the window system is spontaneous; one made by code is accepted as
    // it stands. Polling has stopped in either case.
    if (closingByCode_ || !e->spontaneous()) return;
    // The client state removes the window from its slot and destroys it
    // after this handler.
    e->ignore();
    Guard guard(*this);
    if (guard.live() && onUserClose) onUserClose();
}

void MonitorWidget::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The event also comes when the window loses activation, which the form is not told.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    Guard guard(*this);
    if (guard.live()) form_->Form_Activate();
}

void MonitorWidget::buildMenu() {
    // The items are created once and kept, with the widget as their parent; only their enabling is
    // renewed each time.
    if (menu_ == nullptr) {
        menu_ = new QMenu(this);
        QMenu* sub = nullptr;
        for (const MonitorMenuItem& item : MonitorMenuTable()) {
            const QString caption =
                QString::fromUtf8(item.caption.data(), static_cast<int>(item.caption.size()));
            QAction* action = nullptr;
            // Rows lie side by side in the array, so the next one is a step of the pointer. For
            // the last row it points past the end and must be compared with the end before it is
            // read.
            const auto next = std::next(&item);
            const bool hasChildren = next != MonitorMenuTable().data() + kMonitorCommandCount &&
                                     next->depth > item.depth;
            if (item.depth == 0 && hasChildren) {
                sub = menu_->addMenu(caption);
                action = sub->menuAction();
            } else if (item.depth == 0) {
                sub = nullptr;
                action = menu_->addAction(caption);
            } else {
                // sub is set by the depth 0 row that precedes the nested ones, so the table has to
                // begin with a depth 0 row.
                action = sub->addAction(caption);
            }
            action->setObjectName(caption);
            action->setData(static_cast<int>(item.command));
            // A row that opens a submenu runs no command, but it still carries its command number
            // and is enabled or disabled like the rest.
            if (!hasChildren) {
                const MonitorCommand command = item.command;
                connect(action, &QAction::triggered, this, [this, command] {
                    Guard guard(*this);
                    if (guard.live()) form_->RunCommand(command);
                });
            }
            // A separator after a submenu's last entry closes the submenu: it
            // stands in the menu above, where it shows (Qt hides one that ends
            // a menu).
            const bool lastOfSubmenu =
                item.depth > 0 && (next == MonitorMenuTable().data() + kMonitorCommandCount ||
                                   next->depth < item.depth);
            if (item.separatorAfter)
                (item.depth == 0 || sub == nullptr || lastOfSubmenu ? menu_ : sub)->addSeparator();
        }
    }
    // The search goes down into the submenus as well. Separators carry no data and are skipped.
    for (QAction* action : menu_->findChildren<QAction*>()) {
        if (!action->data().isValid()) continue;
        const auto index = static_cast<std::size_t>(action->data().toInt());
        if (index < menuState_.size()) action->setEnabled(menuState_[index]);
    }
}

}  // namespace ostrel
