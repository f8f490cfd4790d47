#pragma once

#include <QLabel>
#include <QWidget>

class QHBoxLayout;

#include <functional>

struct ColorScheme;

// Small pieces the lesson pages build their blocks from. Each reads its colours
// from the scheme when it paints or when the palette changes, so a page built
// once follows the theme without being rebuilt.
using SchemeColor = std::function<QColor(const ColorScheme &)>;

namespace SchemeColors {
SchemeColor fixed(const QColor &color);
SchemeColor onSurface();
SchemeColor onSurfaceVariant();
SchemeColor outlineVariant();
// surfaceContainerLow: the fill of the cards on the lesson pages.
SchemeColor cardFill();
} // namespace SchemeColors

// A rounded box with a fill (plain or a left-to-right gradient) and an optional
// border; a clickable box shows a hand cursor and emits clicked().
class TintBox : public QWidget
{
    Q_OBJECT
public:
    explicit TintBox(QWidget *parent = nullptr);

    void setFill(const SchemeColor &fill);
    void setFill(const QColor &fill);
    void setGradient(const QColor &from, const QColor &to);
    void setBorder(const SchemeColor &border, qreal width = 1);
    void setBorder(const QColor &border, qreal width = 1);
    void setRadius(qreal radius);
    // Rounds only the top corners (a header strip across the top of a card).
    void setTopCornersOnly(bool topOnly);
    void setClickable(bool clickable);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    SchemeColor m_fill;
    SchemeColor m_border;
    QColor m_gradientFrom;
    QColor m_gradientTo;
    qreal m_borderWidth = 1;
    qreal m_radius = 12;
    bool m_topOnly = false;
    bool m_clickable = false;
};

// A Material icon in a square of `size`, coloured from the scheme.
class IconGlyph : public QWidget
{
    Q_OBJECT
public:
    IconGlyph(const QString &name, const SchemeColor &color, int size, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    void setColor(const SchemeColor &color);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_name;
    SchemeColor m_color;
    int m_size;
};

// A plain-text label that wraps, with its text colour taken from the scheme
// (the palette's text colour when none is given).
class SchemeLabel : public QLabel
{
    Q_OBJECT
public:
    SchemeLabel(const QString &text, int pixelSize, QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);

    void setColor(const SchemeColor &color);
    void setColor(const QColor &color);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();

    SchemeColor m_color;
};

// A section heading of the burger sheets: a short rounded bar in `accent`
// followed by a bold 15 px title, added to `heading`. Returns the title.
QLabel *addAccentHeading(QHBoxLayout *heading, const QString &title, const QColor &accent, QWidget *parent);
