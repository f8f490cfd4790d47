#pragma once

#include "providers/objectdetection/DetectionEntry.h"
#include "widgets/LessonKit.h"

#include <QAbstractButton>
#include <QWidget>

class AppDialog;
class QLabel;
class QPushButton;
class QToolButton;

// One of the placeholder's two large buttons: a raised card 140 wide with a
// blue icon above its label.
class DetectionActionButton : public QAbstractButton
{
    Q_OBJECT
public:
    DetectionActionButton(const QString &icon, const QString &label, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {140, 104}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_icon;
    bool m_hovered = false;
};

// One entry of the result list: its number in its palette colour, the names,
// the source, the confidence and the four small actions. Tapping the row
// elsewhere runs the search.
class DetectionResultRow : public TintBox
{
    Q_OBJECT
public:
    DetectionResultRow(const DetectionEntry &entry, int index, bool placing, QWidget *parent = nullptr);

signals:
    void searchRequested();
    void editRequested();
    void deleteRequested();
    void placeToggled();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshIcons();

    bool m_placing = false;
    QToolButton *m_search = nullptr;
    QToolButton *m_place = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_delete = nullptr;
};

// The edit dialog "编辑标注" with the fields "中文" and "英文"; shown with
// open(), so nothing waits on it. Its fields are "editNameCn" and "editNameEn".
AppDialog *makeEditAnnotationDialog(QWidget *parent, const QString &nameCn, const QString &nameEn);
