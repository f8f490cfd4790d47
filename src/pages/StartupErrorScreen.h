#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Shown when start-up failed: the mark, the name, "启动失败", why (the real
// cause, with the path) and "重试".
class StartupErrorScreen : public QWidget
{
    Q_OBJECT
public:
    explicit StartupErrorScreen(QWidget *parent = nullptr);

    QPushButton *retryButton() const { return m_retry; }
    // The line under "启动失败"; empty keeps the general advice.
    void setCause(const QString &cause);
    QString causeText() const;

signals:
    void retryRequested();

private:
    QLabel *m_hint = nullptr;
    QPushButton *m_retry = nullptr;
};
