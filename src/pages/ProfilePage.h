#pragma once

#include "providers/profile/BurgerUnlockFlow.h"

#include <QWidget>

class QScrollArea;

class ProfileBurgerCard;
class ProfileHeader;
class ProfileRow;
class QVBoxLayout;

// The "我的" tab: the account header, the burger card, the settings menu and
// the information block (feedback, updates, the manual sync, legal texts and
// the credit). Everything shown is read from the state holders, each part
// redrawing when its holder changes. The home screen keeps the page for the
// whole run; it has no app bar of its own.
class ProfilePage : public QWidget
{
    Q_OBJECT
public:
    explicit ProfilePage(QWidget *parent = nullptr);

    static QString title();

    ProfileHeader *header() const { return m_header; }
    ProfileBurgerCard *burgerCard() const { return m_burgerCard; }
    ProfileRow *row(const QString &objectName) const;
    BurgerUnlockFlow *unlockFlow() const { return m_unlockFlow; }
    // The filling selector and the drop scene the burger card uses; tests
    // script them. Set before the first frame to reach the first check.
    void setBurgerSteps(BurgerUnlockFlow::Steps steps);

private:
    QWidget *buildBurgerSection(QWidget *parent);
    void initBurger();
    void manualAddFilling();
    void showFaceCustomizer();
    void showBurgerSection();
    QWidget *buildMenu(QWidget *parent);
    QWidget *buildInfo(QWidget *parent);
    void open(QWidget *page);
    void editNickname();
    void showFontPicker();
    void runManualSync();
    void refreshSettingsRows();
    void refreshSyncRow();

    ProfileHeader *m_header = nullptr;
    ProfileBurgerCard *m_burgerCard = nullptr;
    BurgerUnlockFlow *m_unlockFlow = nullptr;
    BurgerUnlockFlow::Steps m_burgerSteps;
    ProfileRow *m_themeRow = nullptr;
    ProfileRow *m_fontRow = nullptr;
    ProfileRow *m_darkLogoRow = nullptr;
    ProfileRow *m_syncRow = nullptr;
    QScrollArea *m_scroll = nullptr;
    bool m_syncRowBusy = false;
};
