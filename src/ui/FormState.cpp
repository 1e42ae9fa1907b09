#include "FormState.h"

#include "IniStore.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace FormState {

namespace {

// What a window manager draws around a window before it has shown it: a title bar and thin
// borders. Generous, so that a title bar is never put above the screen's top.
constexpr QMargins GuessedFrame(6, 32, 6, 6);

const char *const FramePositionProperty = "kordvexFramePosition";

// Brings a window to the frame position the program gave it (MoveFrame) once the window manager
// has framed it. A window that is placed before the window manager has told its frame (a window
// already shown, one whose native window was made early: the CW generator) is otherwise placed by
// its inner top left, and every start would move it by the height of its title bar.
class TPlaceKeeper : public QObject
{
public:
    explicit TPlaceKeeper(QWidget &window)
        : QObject(&window)
        , m_window(&window)
    {
        setObjectName(QStringLiteral("FormPlaceKeeper"));
        window.installEventFilter(this);
        if (window.isVisible())
            Watch();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            Watch();
        return false;
    }

private:
    // The window manager answers within a moment of the window coming up; after that a move is
    // the operator's.
    void Watch()
    {
        if (m_watching)
            return;
        m_watching = true;
        for (const int ms : {150, 500, 1200})
            QTimer::singleShot(ms, this, [this] { Settle(); });
        QTimer::singleShot(1500, this, [this] {
            if (m_window)
                m_window->removeEventFilter(this);
            deleteLater();
        });
    }

    void Settle()
    {
        if (!m_window || !m_window->isVisible() || m_window->isMinimized())
            return;
        const QPoint position = m_window->property(FramePositionProperty).toPoint();
        if (m_window->frameGeometry().topLeft() != position)
            m_window->move(position);
    }

    QPointer<QWidget> m_window;
    bool m_watching = false;
};

bool Resizable(const QWidget &window)
{
    if (window.layout() && window.layout()->sizeConstraint() == QLayout::SetFixedSize)
        return false;
    return window.minimumSize() != window.maximumSize();
}

} // namespace

QRect WhollyInside(const QRect &frame, const QRect &area)
{
    QRect r = frame;
    if (r.width() > area.width())
        r.setWidth(area.width());
    if (r.height() > area.height())
        r.setHeight(area.height());
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QMargins FrameMargins(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    const QMargins real(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    // Until the window manager has framed it a window knows no frame; offscreen windows never
    // have one.
    if (real.isNull() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        return GuessedFrame;
    return real;
}

QRect ScreenAreaFor(const QRect &frame)
{
    const QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : frame;
}

void KeepOnScreen(QWidget &window)
{
    const bool resizable = Resizable(window);
    // A window of a fixed size takes it from its layout, which may not have run yet.
    if (!resizable && window.layout())
        window.layout()->activate();
    const QMargins margins = FrameMargins(window);
    // Where the frame is, or will be once the window manager has drawn it.
    const QRect frame(window.pos(), window.size().grownBy(margins));
    const QRect area = ScreenAreaFor(frame);
    QRect fitted = WhollyInside(frame, area);
    if (!resizable) {
        // It keeps its size; the title bar is what must stay reachable.
        fitted.setSize(frame.size());
        fitted.moveLeft(
            std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
        fitted.moveTop(
            std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    } else if (fitted.size() != frame.size()) {
        const QSize inner = fitted.size().shrunkBy(margins);
        window.resize(inner.expandedTo(window.minimumSize()));
    }
    MoveFrame(window, fitted.topLeft());
}

void MoveFrame(QWidget &window, const QPoint &position)
{
    window.setProperty(FramePositionProperty, position);
    window.move(position);
    if (!window.findChild<QObject *>(QStringLiteral("FormPlaceKeeper"), Qt::FindDirectChildrenOnly))
        new TPlaceKeeper(window);
}

void Restore(QWidget &window, const TIniStore &ini, const QString &section, Properties properties)
{
    auto read = [&](const char *key, int fallback) {
        bool ok = false;
        const int value = ini.Value(section, QLatin1String(key)).toInt(&ok);
        return ok ? value : fallback;
    };
    QPoint position = window.pos();
    if (properties & Left)
        position.setX(read("Left", position.x()));
    if (properties & Top)
        position.setY(read("Top", position.y()));
    QSize size = window.size();
    if (properties & Width)
        size.setWidth(read("Width", size.width()));
    if (properties & Height)
        size.setHeight(read("Height", size.height()));
    window.resize(size);
    window.move(position);
    KeepOnScreen(window);
}

void Save(const QWidget &window, TIniStore &ini, const QString &section, Properties properties)
{
    if (properties & Left)
        ini.SetValue(section, QStringLiteral("Left"), window.x());
    if (properties & Top)
        ini.SetValue(section, QStringLiteral("Top"), window.y());
    if (properties & Width)
        ini.SetValue(section, QStringLiteral("Width"), window.width());
    if (properties & Height)
        ini.SetValue(section, QStringLiteral("Height"), window.height());
    ini.Sync();
}

void SaveOpen(const QWidget &window, TIniStore &ini, const QString &section)
{
    ini.SetValue(section, QStringLiteral("Open"), window.isVisible() ? 1 : 0);
    ini.Sync();
}

bool WasOpen(const TIniStore &ini, const QString &section)
{
    return ini.Value(section, QStringLiteral("Open")).toInt() == 1;
}

void CentreOnScreen(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        MoveFrame(window, screen->availableGeometry().center() - window.rect().center());
}

void CentreOn(QWidget &window, const QWidget &owner)
{
    const QRect area = owner.frameGeometry();
    MoveFrame(window, area.center() - window.rect().center());
}

void KeepClearOfToolBar(QWidget &window)
{
    for (const QWidget *top : QApplication::topLevelWidgets())
        if (top != &window && top->objectName() == QLatin1String("MainForm"))
            KeepClearOf(window, *top);
}

void KeepClearOf(QWidget &window, const QWidget &other)
{
    if (!other.isVisible() || !window.frameGeometry().intersects(other.frameGeometry()))
        return;
    // The frame's title bar above the window's own top.
    const int frameTop = window.y() - window.frameGeometry().y();
    MoveFrame(window, QPoint(window.x(), other.frameGeometry().bottom() + 1 + frameTop));
}

} // namespace FormState
