#pragma once

#include <QMargins>
#include <QWidget>

// Lays its child out centred in a box at most 880 wide (any height), with
// `padding` applied inside that box, so wide windows keep readable line lengths.
class MaxWidthContent : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxContentWidth = 880;

    explicit MaxWidthContent(QWidget *child, const QMargins &padding = {}, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    QMargins padding() const;
    void setPadding(const QMargins &padding);

private:
    QWidget *m_child = nullptr;
};
