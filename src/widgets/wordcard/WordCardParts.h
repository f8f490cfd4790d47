#pragma once

#include <QColor>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

// The rounded surface one block of the word card stands on; also the frame of
// an exam choice, drawn with a border (green for the right one).
class BlockSurface : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Block, Choice, RightChoice };

    explicit BlockSurface(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
};

// A chip with rich text (a bold word, then smaller muted text) in the tag
// colours of `color`; it keeps to one line while it fits and wraps when narrowed.
class RichChip : public QWidget
{
    Q_OBJECT
public:
    RichChip(const QString &html, const QColor &color, QWidget *parent = nullptr);

    QString plainText() const { return m_document.toPlainText(); }
    void setOutlined(bool outlined);
    void setClickable(bool clickable);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutDocument(int textWidth) const;

    mutable QTextDocument m_document;
    QColor m_color;
    bool m_outlined = false;
    bool m_clickable = false;
};

// A label that acts on a left click (the phonetic flips the accent).
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A row that acts on a click, Enter or Space, with a hover layer and a focus ring.
class ClickableRow : public QWidget
{
    Q_OBJECT
public:
    explicit ClickableRow(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
};

// The round letter badge before an exam choice; green with a white letter on the right one.
class ChoiceBadge : public QWidget
{
    Q_OBJECT
public:
    ChoiceBadge(const QString &letter, bool right, QWidget *parent = nullptr);

    QString letter() const { return m_letter; }
    bool isRight() const { return m_right; }

    QSize sizeHint() const override { return QSize(26, 26); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_letter;
    bool m_right;
};

namespace WordCardColors {
// The mark of a right answer; the design asks for green, which the scheme has no role for.
QColor rightAnswer();
} // namespace WordCardColors
