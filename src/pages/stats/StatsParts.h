#pragma once

#include <QColor>
#include <QPushButton>
#include <QWidget>

class QLabel;

// A rounded panel on the theme's low surface container, holding a section
// of the statistics page.
class StatsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit StatsPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One tile of the totals row: an icon and the value in the tile's colour
// over its label. Only a tile that is given an action reacts to the pointer
// and the keyboard.
class StatTile : public QPushButton
{
    Q_OBJECT
public:
    // Object names: `key` + "Tile", "Count" and "Label".
    StatTile(const QString &key, const QString &icon, const QString &label, const QColor &color,
             QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const;
    // Makes the tile clickable (cursor, focus, hover).
    void setInteractive(bool interactive);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QString m_icon;
    QColor m_color;
    bool m_interactive = false;
    // The theme the style sheet was made for; setting it sends a palette
    // change of its own, which must not restyle again.
    int m_styledBrightness = -1;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_value = nullptr;
    QLabel *m_label = nullptr;
};

// A small box of the today and progress panels: an icon, a value and a label
// on the tint of the box's colour.
class StatBox : public QWidget
{
    Q_OBJECT
public:
    // The value label is named `name`.
    StatBox(const QString &name, const QString &icon, const QString &label, const QColor &color, bool large,
            QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QString m_icon;
    QColor m_color;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_value = nullptr;
    QLabel *m_label = nullptr;
};

// The tappable gradient banner that opens the achievement page.
class AchievementBanner : public QPushButton
{
    Q_OBJECT
public:
    explicit AchievementBanner(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A panel title on the left with an optional text on the right.
QWidget *statsPanelHeader(const QString &title, QLabel *trailing, QWidget *parent);
