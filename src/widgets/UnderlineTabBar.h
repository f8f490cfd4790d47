#pragma once

#include <QColor>
#include <QTabBar>

// A tab bar of equal-width text tabs: the selected label and an underline in
// the accent colour, the other labels in the secondary text colour (or the
// colour given for a page with its own background).
class UnderlineTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit UnderlineTabBar(const QColor &accent, QWidget *parent = nullptr);

    // The colour of the unselected labels; invalid (the default) follows the theme.
    void setIdleColor(const QColor &color);

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_accent;
    QColor m_idle;
};
