#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// One destination of the rail: icon above label, drawn in the brand colour
// while selected and in the secondary text colour otherwise.
class RailDestination : public QAbstractButton
{
    Q_OBJECT
public:
    RailDestination(const QString &label, const QString &iconName, const QString &selectedIconName,
                    QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The icon drawn now (outlined unless selected).
    QString currentIconName() const { return m_selected ? m_selectedIconName : m_iconName; }
    // Where the selection pill is drawn, and the focus ring around it.
    QRectF indicatorRect() const;
    QRectF focusRingRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_iconName;
    QString m_selectedIconName;
    bool m_selected = false;
    bool m_hovered = false;
};

// The navigation rail on the left of the home screen: the app's mark and name
// on top, then the destinations with their labels always shown.
class NavigationRail : public QWidget
{
    Q_OBJECT
public:
    struct Destination
    {
        QString label;
        QString iconName;
        QString selectedIconName;
        QString objectName;
    };

    explicit NavigationRail(const QList<Destination> &destinations, QWidget *parent = nullptr);

    // What a rail of `destinations` loads at its first paint (the icon font,
    // the faces and glyphs of its texts), a step a call: a screen runs them
    // while the one before it waits, and its first frame comes sooner.
    static QList<std::function<void()>> warmUps(const QList<Destination> &destinations);

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    int count() const { return int(m_buttons.size()); }
    RailDestination *destination(int index) const { return m_buttons.value(index); }

signals:
    // The user chose a destination (also the selected one).
    void destinationSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<RailDestination *> m_buttons;
    int m_selected = -1;
};
