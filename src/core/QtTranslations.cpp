#include "core/QtTranslations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslations {

namespace {

// Qt's own texts that its shipped Chinese catalogue leaves in English: the
// file picker's type column ("Folder", "png File") comes from a context the
// catalogue does not have.
class MissingTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QHash<QByteArray, QHash<QByteArray, QString>> texts{
            {"QAbstractFileIconProvider",
             {{"Folder", QStringLiteral("文件夹")},
              {"Directory", QStringLiteral("文件夹")},
              {"File", QStringLiteral("文件")},
              {"%1 File", QStringLiteral("%1 文件")},
              {"Drive", QStringLiteral("驱动器")},
              {"Shortcut", QStringLiteral("快捷方式")},
              {"Alias", QStringLiteral("替身")},
              {"Unknown", QStringLiteral("未知")}}},
        };
        const auto inContext = texts.constFind(QByteArray(context));
        if (inContext == texts.cend())
            return {};
        return inContext->value(QByteArray(sourceText));
    }
};

} // namespace

QTranslator *installChinese(QObject *owner)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(owner);
    // "qt" is the catalogue that pulls in qtbase and the other modules' files.
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"), folder)
        && !translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qWarning().noquote() << "start-up: no Chinese translations of Qt in" << folder
                             << "- Qt's own texts stay in English";
        delete translator;
        return nullptr;
    }
    // Installed first, so the catalogue is asked before it.
    QCoreApplication::installTranslator(new MissingTexts(translator));
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace QtTranslations
