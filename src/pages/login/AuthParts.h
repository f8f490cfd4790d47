#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>
#include <QWidget>

class BusyRing;
struct ColorScheme;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// Parts the login and register pages share.
namespace AuthColors {
inline constexpr QRgb codeOrange = 0xFFF2994A;
inline constexpr QRgb qqBlue = 0xFF12B7F5;
inline constexpr QRgb weChatGreen = 0xFF07C160;
inline constexpr QRgb logBackground = 0xFF1E1E1E;
inline constexpr QRgb logText = 0xFF00FF88;
} // namespace AuthColors

// The top of the sign-in and register pages: the logo (the dark one when the
// learner chose it) over a centred 24 px bold title. Returns the title.
QLabel *addAuthHeading(QVBoxLayout *body, QWidget *content, const QString &title);

// A full-width filled button that shows a spinner instead of its label while
// busy, and is disabled then, keeping its colour faded. Disabled while not
// busy (the way it leads to is unavailable) it turns grey.
class BusyButton : public QPushButton
{
    Q_OBJECT
public:
    BusyButton(const QString &text, QColor color, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // An icon before the label, drawn in white.
    void setIconName(const QString &iconName);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QString m_label;
    QColor m_color;
    QString m_iconName;
    BusyRing *m_spinner = nullptr;
    bool m_busy = false;
    bool m_refreshQueued = false;
};

// The orange code button: "获取验证码", or the seconds left followed by "s"
// and greyed while a countdown runs.
class CodeButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CodeButton(QWidget *parent = nullptr);

    void setCountdown(int seconds);
    int countdown() const { return m_countdown; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    int m_countdown = -1;
};

// A rounded text field with a leading icon; `maxLength` 0 leaves the length free.
QLineEdit *createAuthField(const QString &objectName, const QString &iconName, const QString &hint, int maxLength,
                           QWidget *parent);
// Re-tints the field's icons and frame after a theme change, for the page's
// `scheme` (see styleLinkButton), or for the field's own palette.
void styleAuthField(QLineEdit *field, const ColorScheme &scheme);
void styleAuthField(QLineEdit *field);
// The phone number field: at most eleven characters, typed on a dial pad where there is one.
QLineEdit *createPhoneField(const QString &hint, QWidget *parent);

// The code field (digits only, at most six) beside the orange code button.
struct CodeRow
{
    QHBoxLayout *row = nullptr;
    QLineEdit *field = nullptr;
    CodeButton *button = nullptr;
};
CodeRow createCodeRow(QWidget *parent);

// Asks AuthProvider for a sign-in code for `phone`, unless a countdown still
// runs; a number that is not eleven characters long gets `badNumberText`
// instead. The answer is a snack on `page`: the code itself in development
// mode, else the provider's error or "验证码已发送".
void requestSmsCode(QWidget *page, const QString &phone, const QString &badNumberText);
// A centred line: `prompt` in the variant colour and a text button in the accent colour.
QWidget *createLinkRow(const QString &prompt, QPushButton *link, QWidget *parent);
QPushButton *createLinkButton(const QString &text, const QString &objectName, QWidget *parent);
// Colours a link button for `scheme`: the accent, deepened (or lightened in
// the dark theme) as far as it needs to read on the surface. A page passes its
// own scheme when its palette changes: its children still hold the old palette
// then, so a scheme read from the link would be the theme just left.
void styleLinkButton(QPushButton *link, const ColorScheme &scheme);
// The same for the scheme the link's own palette gives (when it is made).
void styleLinkButton(QPushButton *link);
