#pragma once

#include "models/Burger.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>

class BurgerMascot;
class QLabel;
class QScrollArea;
class QVariantAnimation;

// One filling in the selector's grid: its plate, names and calories, tinted
// with its colour. A filling the burger already has is grey, dimmed and
// ticked, and cannot be chosen.
class FillingTile : public QWidget
{
    Q_OBJECT
public:
    static constexpr int plateSide = 52;
    static constexpr qreal ownedOpacity = 0.45;

    FillingTile(FillingType type, bool owned, QWidget *parent = nullptr);

    FillingType type() const { return m_type; }
    bool isOwned() const { return m_owned; }
    // The tile's opacity (fades over 180 ms when the owned mark changes).
    qreal opacity() const { return m_opacity; }
    void setOwned(bool owned);

    bool hasHeightForWidth() const override { return true; }
    // Tiles are 1.25 times as tall as wide.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void chosen(FillingType type);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    FillingType m_type;
    bool m_owned = false;
    qreal m_opacity = 1;
    QVariantAnimation *m_fade = nullptr;
};

// The sheet that asks which filling a newly earned layer gets: a preview of
// the burger so far, then every filling in five groups (those the burger has
// dimmed and ticked) and "下次再说". It only answers; the caller stores.
class FillingSelectorSheet : public QWidget
{
    Q_OBJECT
public:
    struct Group
    {
        QString title;
        QList<FillingType> members;
    };
    // The five groups in display order; together they hold each filling once.
    static const QList<Group> &groups();

    explicit FillingSelectorSheet(const QList<FillingType> &owned, QWidget *parent = nullptr);

    // Opens the sheet over `host` at 0.72 of its height (dragged between 0.35
    // and 0.92). The future gives the tapped free filling, or nothing when
    // the sheet is closed otherwise ("下次再说", Escape) or the host goes
    // away. A tap on the dimmed backdrop closes nothing.
    static QFuture<std::optional<FillingType>> show(QWidget *host, const QList<FillingType> &owned);
    // The static show() above hides QWidget's own.
    using QWidget::show;

    // The fillings not owned yet, in enum order.
    QList<FillingType> available() const;
    QString subtitle() const;
    // "还有 N 种", or "已集齐" when the group is complete.
    QString groupCountText(int group) const;
    QList<FillingTile *> tiles() const { return m_tiles; }
    FillingTile *tile(FillingType type) const;
    BurgerMascot *preview() const { return m_preview; }
    QScrollArea *list() const { return m_list; }

signals:
    void selected(FillingType type);
    // "下次再说" was pressed.
    void laterRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildGroup(int index, QWidget *parent);
    // Lays every group's tiles out again when the width takes another number of columns.
    void placeTiles();
    int columnsForWidth(int width) const;

    // Each group's grid of tiles, with its tiles in order.
    QList<std::pair<QWidget *, QList<FillingTile *>>> m_grids;
    int m_columns = 0;

    std::array<bool, kFillingTypeCount> m_owned{};
    BurgerMascot *m_preview = nullptr;
    QScrollArea *m_list = nullptr;
    QList<FillingTile *> m_tiles;
};
