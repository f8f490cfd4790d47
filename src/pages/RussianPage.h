#pragma once

#include <QList>
#include <QWidget>

class LetterTile;
class QVBoxLayout;
class UnderlineTabBar;
class QStackedWidget;

// A first course in Russian: the alphabet with a detail card per letter,
// everyday phrases and the numbers 0 to 10, each heard through the Russian
// pronunciation service. The page draws its own background by brightness.
class RussianPage : public QWidget
{
    Q_OBJECT
public:
    explicit RussianPage(QWidget *parent = nullptr);

    static QString title();

    // The position in the alphabet of the letter whose card is open; -1 for none.
    int selectedLetter() const { return m_selected; }
    UnderlineTabBar *tabBar() const { return m_tabs; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildAlphabetTab();
    QWidget *buildPhrasesTab();
    QWidget *buildNumbersTab();
    QWidget *buildGroup(const QString &type, const QString &label, const QString &icon, const QColor &color,
                        QWidget *parent);
    QWidget *buildTipBox(QWidget *parent);
    void tapLetter(int position);
    void showDetailCard();
    void speak(const QString &text);
    void applyBarColors();

    UnderlineTabBar *m_tabs = nullptr;
    QStackedWidget *m_stack = nullptr;
    QVBoxLayout *m_alphabetColumn = nullptr;
    QWidget *m_detailCard = nullptr;
    QList<LetterTile *> m_tiles;
    int m_selected = -1;
};
