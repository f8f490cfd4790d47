#pragma once

#include <QWidget>

class QPushButton;

// Shown when start-up failed: the mark, the name, what happened and "重试".
class StartupErrorScreen : public QWidget
{
    Q_OBJECT
public:
    explicit StartupErrorScreen(QWidget *parent = nullptr);

    QPushButton *retryButton() const { return m_retry; }

signals:
    void retryRequested();

private:
    QPushButton *m_retry = nullptr;
};
