#pragma once

#include <QLabel>

// A label that opens the contest committee's addresses when clicked: the e-mail address through
// the mail program, then the web address through the browser. Struck out while the pointer is
// over it.
class TLinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLinkLabel(QWidget *parent = nullptr);

    void SetAddresses(const QString &email, const QString &url);

signals:
    void Opened(const QString &address);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void SetStruckOut(bool on);

    QString m_email;
    QString m_url;
};
