#pragma once

#include <QWidget>

// The preposition guide: one read-only scrolling page of blocks on where,
// direction, means, purpose, fixed collocations and easily confused pairs.
class PrepositionPage : public QWidget
{
    Q_OBJECT
public:
    explicit PrepositionPage(QWidget *parent = nullptr);

    static QString title();
};
