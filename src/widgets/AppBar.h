#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar on top of a page: a back button while the page's navigator can go
// back, the title (centred unless told otherwise) and action buttons at the end.
class AppBar : public QWidget
{
    Q_OBJECT
public:
    explicit AppBar(const QString &title = {}, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    void setTitleCentered(bool centered);
    // A widget after the back button (a page's own leading button); the bar owns it.
    void setLeadingWidget(QWidget *widget);
    // A widget in the title's place (a search box, say), as wide as the room
    // between the buttons allows; the bar owns it and hides the text title.
    void setTitleWidget(QWidget *widget);
    // Adds an icon action at the end; the bar owns the button.
    QToolButton *addAction(const QString &iconName, const QString &toolTip);
    // Adds a widget at the end (a counter, a text button); the bar owns it.
    void addTrailingWidget(QWidget *widget);
    QToolButton *backButton() const { return m_back; }
    // Hides the back button even when the navigator could go back.
    void setBackAllowed(bool allowed);

signals:
    void backRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateBackButton();
    void placeTitle();
    void refreshIcons();

    QHBoxLayout *m_row = nullptr;
    QToolButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_leading = nullptr;
    QWidget *m_titleWidget = nullptr;
    QList<QPair<QToolButton *, QString>> m_actions;
    QList<QPointer<QWidget>> m_trailing;
    bool m_centered = true;
    bool m_backAllowed = true;
};
