#pragma once

#include <QWidget>

// "法律与安全": the app's legal documents, each opening its own page, and a
// card with the support mailbox and who runs the service.
class LegalCenterPage : public QWidget
{
    Q_OBJECT
public:
    explicit LegalCenterPage(QWidget *parent = nullptr);

    static QString title();

private:
    QWidget *buildContactCard();
    void copyEmail();

    QString m_email;
};
