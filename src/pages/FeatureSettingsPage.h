#pragma once

#include <QStringList>
#include <QWidget>

class FeatureSettingRow;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// "特殊功能管理": which cards the feature grid shows, and the learner's own
// key for the vision service that photo recognition uses. Each switch is
// stored at once (the grid shows it from the next start); the key is stored
// in the secret store when "保存" is pressed.
class FeatureSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit FeatureSettingsPage(QWidget *parent = nullptr);

    static QString title();

    QList<FeatureSettingRow *> rows() const { return m_rows; }
    bool isLoaded() const { return m_loaded; }

private:
    // The pages of the body stack, by index.
    enum BodyPage { LoadingPage = 0, ContentPage = 1 };

    void load();
    void loadSlangSubtitle();
    QWidget *buildList();
    QWidget *buildKeyCard();
    void toggle(const QString &id);
    void saveApiKey();
    void showKeyHint();

    QStackedWidget *m_body = nullptr;
    QList<FeatureSettingRow *> m_rows;
    QLineEdit *m_keyEdit = nullptr;
    QLabel *m_keyHint = nullptr;
    QStringList m_hidden;
    bool m_loaded = false;
};
