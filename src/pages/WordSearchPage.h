#pragma once

#include <QWidget>

// Looks words up across the whole store; the search itself comes later.
class WordSearchPage : public QWidget
{
    Q_OBJECT
public:
    explicit WordSearchPage(const QString &initialQuery, QWidget *parent = nullptr);

    static QString title();
    QString initialQuery() const { return m_initialQuery; }

private:
    QString m_initialQuery;
};
