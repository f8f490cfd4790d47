#pragma once

#include <QWidget>

class PhonicsList;
class QStackedWidget;
class UnderlineTabBar;

// Letter sounds and letter groups in two tabs of cards; a tap speaks the item
// or an example word through the English pronunciation service.
class PhonicsPage : public QWidget
{
    Q_OBJECT
public:
    explicit PhonicsPage(QWidget *parent = nullptr);

    static QString title();

    UnderlineTabBar *tabBar() const { return m_tabs; }
    PhonicsList *letterList() const { return m_letters; }
    PhonicsList *combinationList() const { return m_combinations; }

private:
    void speak(const QString &text);

    UnderlineTabBar *m_tabs = nullptr;
    QStackedWidget *m_stack = nullptr;
    PhonicsList *m_letters = nullptr;
    PhonicsList *m_combinations = nullptr;
};
