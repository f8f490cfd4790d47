#pragma once

#include <QAbstractButton>
#include <QColor>

// One button of the study page's action bar: an icon over a short label over
// the badge of the key bound to its action, on a tint of its colour.
class StudyActionButton : public QAbstractButton
{
    Q_OBJECT
public:
    StudyActionButton(const QString &iconName, const QString &label, const QColor &color, bool emphasised,
                      QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString keyBadge() const { return m_keyBadge; }
    void setKeyBadge(const QString &badge);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    QString m_label;
    QColor m_color;
    bool m_emphasised = false;
    QString m_keyBadge;
};
