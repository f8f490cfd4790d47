#pragma once

#include <QColor>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// One extra feature of the app: its fixed id (the key of the hidden set),
// and how its card and its settings row show it. The page each opens is the
// feature grid's business (`SpecialPage::createFeaturePage`).
struct Feature
{
    QString id;
    QString icon;
    QString title;
    QString subtitle;
    QColor color;
};

namespace FeatureCatalog {
// The slang card's subtitle until the library is read: a show whose slang ships with the app.
inline const QString slangSubtitle = QStringLiteral("Stranger Things");
// The shows of the slang library, by name (the slang page opens on the first).
QFuture<QStringList> libraryShows();
// The slang card's subtitle for the library's `shows`: the show the slang
// page opens on, the first; slangSubtitle while the library holds none.
QString slangCardSubtitle(const QStringList &shows);
// The slang card's subtitle as the library has it now: the one source of
// the grid's card and the settings list's row, so the two always agree.
QFuture<QString> loadSlangCardSubtitle();
// Runs `call` (on `context`'s thread, while `context` lives) whenever the
// slang library gained rows, so a card naming its show can read it again.
QMetaObject::Connection whenSlangLibraryChanges(QObject *context, std::function<void()> call);
// The twenty features in the grid's order.
QList<Feature> gridOrder();
// The same features in the settings page's order, which differs from the
// grid's ("水平测试" before "词汇量测评", "自然拼读" second to last, with a
// longer subtitle).
QList<Feature> settingsOrder();
// `features` without the hidden ones, in their order; unknown ids change nothing.
QList<Feature> visible(const QList<Feature> &features, const QStringList &hidden);
} // namespace FeatureCatalog
