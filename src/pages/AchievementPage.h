#pragma once

#include <QWidget>

#include <memory>

class AchievementService;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
struct AchievementStatus;

// "学习成就": every achievement with a progress header, grouped by category.
// Loads when it opens, through its own AchievementService, so it shows what
// other instances stored meanwhile; an unlock stored while it is open (a check
// that was still running when it opened) loads the list again.
class AchievementPage : public QWidget
{
    Q_OBJECT
public:
    explicit AchievementPage(QWidget *parent = nullptr);
    ~AchievementPage() override;

    static QString title();

    bool isLoading() const;
    // The error text once loading failed; empty otherwise.
    QString errorText() const;

signals:
    // The list or the error is on screen.
    void loaded();

private:
    // The pages of the body stack, by index.
    enum BodyPage { loadingPage, errorPage, listPage };

    void load();
    void showItems(const QList<AchievementStatus> &items);
    void showError(const QString &text);
    void clearItems();

    std::unique_ptr<AchievementService> m_service;
    QStackedWidget *m_body = nullptr;
    QLabel *m_error = nullptr;
    QVBoxLayout *m_list = nullptr;
    // Answers of an earlier load that a later one overtook are dropped.
    int m_loadSerial = 0;
};
