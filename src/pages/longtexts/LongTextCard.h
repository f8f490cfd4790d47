#pragma once

#include "models/LongText.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;

// Text cut to at most `maxLines` lines, the last one ending in an ellipsis
// when the text goes on. Painted as plain text.
class ClampedText : public QWidget
{
    Q_OBJECT
public:
    ClampedText(const QString &text, int maxLines, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setColor(const QColor &color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The lines shown at `width`, the last one elided when needed.
    QStringList lines(int width) const;

    QString m_text;
    int m_maxLines = 1;
    QColor m_color;
};

// One built-in text in the list: category tag, title, the start of the
// English text and the source. Tapping anywhere opens it.
class LongTextCard : public QAbstractButton
{
    Q_OBJECT
public:
    explicit LongTextCard(const LongText &text, QWidget *parent = nullptr);

    const LongText &longText() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    LongText m_text;
    ClampedText *m_title = nullptr;
    ClampedText *m_preview = nullptr;
    QLabel *m_sourceIcon = nullptr;
    ClampedText *m_source = nullptr;
    QLabel *m_addIcon = nullptr;
    QLabel *m_addHint = nullptr;
    QLabel *m_arrow = nullptr;
};
