#include "LinkLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

TLinkLabel::TLinkLabel(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::SetAddresses(const QString &email, const QString &url)
{
    m_email = email;
    m_url = url;
    setText(url.isEmpty() ? email : url);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (!m_email.isEmpty()) {
        const QString address = QStringLiteral("mailto:") + m_email;
        QDesktopServices::openUrl(QUrl(address));
        emit Opened(address);
    }
    if (!m_url.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromUserInput(m_url));
        emit Opened(m_url);
    }
}

void TLinkLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    SetStruckOut(true);
}

void TLinkLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    SetStruckOut(false);
}

void TLinkLabel::SetStruckOut(bool on)
{
    QFont f = font();
    f.setStrikeOut(on);
    setFont(f);
}
