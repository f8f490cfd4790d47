#pragma once

#include <QWidget>

// Culture knowledge from abroad; the feature grid opens it, its content comes later.
class CultureHubPage : public QWidget
{
    Q_OBJECT
public:
    explicit CultureHubPage(QWidget *parent = nullptr);

    static QString title();
};
