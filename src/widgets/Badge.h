#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// A small pill with a short text (a count, a part of speech); with no text, a dot.
// Error colours by default, or the colours given.
class Badge : public QWidget
{
    Q_OBJECT
public:
    explicit Badge(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColors(const QColor &background, const QColor &foreground);
    void resetColors();

    QColor background() const;
    QColor foreground() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont badgeFont() const;

    QString m_text;
    std::optional<QColor> m_background;
    std::optional<QColor> m_foreground;
};
