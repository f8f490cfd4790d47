#pragma once

#include <QWidget>

class QGridLayout;
class QScrollArea;
class QStackedWidget;
class FeatureCard;

// The "特殊" tab: a grid of cards, one per extra feature the learner has not
// hidden, each opening its page. The hidden set is read once, when the page
// is created, so a change on the feature settings page shows from the next start.
class SpecialPage : public QWidget
{
    Q_OBJECT
public:
    explicit SpecialPage(QWidget *parent = nullptr);

    static QString title();
    // Each cell is this many times as wide as it is high.
    static constexpr double cellAspect = 1.15;
    // The grid has two columns, and more as the window's width allows: a
    // cell is never narrower than minCellWidth nor wider than maxCellWidth.
    static constexpr int minCellWidth = 200;
    static constexpr int maxCellWidth = 274;
    static constexpr int maxColumns = 6;
    // How many columns a grid of this width holds.
    static int columnsFor(int width);
    int columns() const { return m_columns; }

    // A new page for the feature with this id; nullptr for an unknown id.
    static QWidget *createFeaturePage(const QString &id, QWidget *parent = nullptr);

    // The cards shown, in grid order (empty while loading).
    QList<FeatureCard *> cards() const;
    bool isLoaded() const { return m_loaded; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { LoadingPage = 0, GridPage = 1 };

    void loadHidden();
    void buildGrid(const QStringList &hidden);
    void loadSlangSubtitle();
    void sizeCells();
    void placeCards();

    QStackedWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_grid = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    QList<FeatureCard *> m_cards;
    int m_columns = 2;
    bool m_loaded = false;
};
