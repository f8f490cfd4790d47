/*
 * Searches career word lists by a text query and maps career icon keys to Material icon names.
 * search() normalises the query once, then walks careers, categories and words in stored order, so
 * the results keep that order.
 */
#include "providers/careervocab/CareerSearch.h"

#include <array>

namespace CareerSearch {

QString normalizedQuery(const QString &text)
{
    return text.trimmed().toLower();
}

QList<CareerSearchResult> search(const QList<CareerVocab> &careers, const QString &text)
{
    const QString query = normalizedQuery(text);
    QList<CareerSearchResult> results;
    if (query.isEmpty())
        return results;
    for (const CareerVocab &career : careers) {
        for (const CareerCategory &category : career.categories) {
            for (const CareerWord &word : category.words) {
                // cn is matched against the same lower-cased query, without lower-casing cn
                // itself.
                if (word.en.toLower().contains(query) || word.cn.contains(query))
                    results.append({career.career, category.name, word});
            }
        }
    }
    return results;
}

QString iconName(const QString &key)
{
    // Each career has its own; the nurse, designer, sales, media and
    // aviation lists no longer borrow a neighbour's.
    static constexpr std::array kKeys{u"medical_services", u"gavel",           u"code",         u"restaurant",
                                      u"school",           u"account_balance", u"local_police", u"architecture",
                                      u"campaign",         u"sports_esports",  u"healing",      u"palette",
                                      u"storefront",       u"newspaper",       u"flight"};
    // Compared as char16_t views, so no QString is built for each key; a key not in the list gets
    // "work".
    for (const char16_t *known : kKeys) {
        if (key == QStringView(known))
            return key;
    }
    return QStringLiteral("work");
}

} // namespace CareerSearch
