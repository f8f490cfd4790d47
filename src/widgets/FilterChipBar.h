#pragma once

#include <QAbstractButton>
#include <QList>
#include <QScrollArea>
#include <QString>

class QHBoxLayout;
class SideScrollArrows;

// One filter chip: neutral, or filled with the accent colour and white text
// while it is the selected one.
class FilterChip : public QAbstractButton
{
    Q_OBJECT
public:
    explicit FilterChip(const QString &key, const QString &label, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The colours it paints with now (for tests and the page's own checks).
    QColor fillColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_key;
    bool m_selected = false;
};

// A row of exclusive filter chips that scrolls sideways when it does not fit,
// with arrows at its ends instead of a scroll bar.
// Tapping a chip selects it and emits selected(key).
class FilterChipBar : public QScrollArea
{
    Q_OBJECT
public:
    struct Entry
    {
        QString key;
        QString label;
    };

    explicit FilterChipBar(QWidget *parent = nullptr);

    // Replaces the chips; the selection stays when its key is still there,
    // else it moves to the first chip.
    void setEntries(const QList<Entry> &entries);
    void setLabel(const QString &key, const QString &label);
    void setSelectedKey(const QString &key);
    QString selectedKey() const { return m_selected; }

    FilterChip *chip(const QString &key) const;
    QList<FilterChip *> chips() const { return m_chips; }
    QStringList labels() const;
    SideScrollArrows *arrows() const { return m_arrows; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selected(const QString &key);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QWidget *m_row = nullptr;
    QHBoxLayout *m_layout = nullptr;
    QList<FilterChip *> m_chips;
    QString m_selected;
    SideScrollArrows *m_arrows = nullptr;
};
