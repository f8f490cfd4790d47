#pragma once

#include <QColor>
#include <QTextEdit>

// A block of read-only plain text that the reader can select and copy with
// the platform's usual menu and keys. Unlike a label it takes a line height,
// and its height always follows its text, so it sits in a scrolling column.
// The text is never read as markup.
class SelectableText : public QTextEdit
{
    Q_OBJECT
public:
    // `lineHeight` in percent of the font's line spacing (100 = normal).
    explicit SelectableText(const QString &text, int lineHeight = 100, QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setTextColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyFormat();
    void fitHeight();

    int m_lineHeight = 100;
    QColor m_color;
};
