#pragma once

#include <QList>
#include <QPair>
#include <QScrollArea>
#include <QString>

class QHBoxLayout;
class QPushButton;

// The row of category pills over the top of the video feed, 40 high: "全部"
// first, then one per category. The selected pill is blue, the others dark
// and see-through; all labels white. It scrolls sideways when it is too long.
class VideoCategoryBar : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int barHeight = 40;

    explicit VideoCategoryBar(QWidget *parent = nullptr);

    // (id, label) per pill after "全部"; rebuilds only when they changed.
    void setCategories(const QList<QPair<QString, QString>> &categories);
    void setSelected(const QString &id);
    QString selected() const { return m_selected; }
    // The pill of `id`; nullptr when there is none.
    QPushButton *pill(const QString &id) const;

signals:
    void categoryTapped(const QString &id);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void rebuild();

    QList<QPair<QString, QString>> m_categories;
    QString m_selected;
    QWidget *m_row = nullptr;
    QHBoxLayout *m_layout = nullptr;
    QList<QPushButton *> m_pills;
};
