#pragma once

#include <QMargins>
#include <QWidget>

class QHBoxLayout;

// Lays its child out centred in a box at most 880 wide (any height), with
// `padding` applied inside that box, so wide windows keep readable line lengths.
class MaxWidthContent : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxContentWidth = 880;

    explicit MaxWidthContent(QWidget *child, const QMargins &padding = {}, QWidget *parent = nullptr);

    // A row holding `widget` (a search field, a row of tabs or buttons) at
    // most `width` wide, filling the room up to that and standing in the
    // middle of a wider one; for the caller to add to its layout.
    static QHBoxLayout *centredRow(QWidget *widget, int width = maxContentWidth);

    QWidget *child() const { return m_child; }
    QMargins padding() const;
    void setPadding(const QMargins &padding);

private:
    QWidget *m_child = nullptr;
};
