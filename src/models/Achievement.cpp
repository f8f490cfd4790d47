/*
 * Holds the fixed table of achievements, built once on first use and handed out by reference, and
 * the two lookups that go through it: find scans the table for one id, and knownIdsOnce filters an
 * id list against a set of the table's ids that is also built only once.
 */
#include "models/Achievement.h"

#include <QSet>

namespace {

// Turns the UTF-8 literals of one table entry into a definition; the braced list follows the
// struct's field order (icon and colour before category), which differs from this parameter order,
// so a field added to the struct must be placed to match.
AchievementDefinition row(const char *id, const char *title, const char *description, AchievementCategory category,
                          double target, std::optional<int> minSample, const char *icon, quint32 color)
{
    return AchievementDefinition{
        QString::fromUtf8(id),
        QString::fromUtf8(title),
        QString::fromUtf8(description),
        QString::fromUtf8(icon),
        color,
        category,
        target,
        minSample,
    };
}

} // namespace

const QList<AchievementDefinition> &AchievementDefinition::all()
{
    using C = AchievementCategory;
    // The empty optional used by every row outside the accuracy group, where no sample minimum
    // applies.
    constexpr std::optional<int> none;
    // A function-local static, so the list is made once on the first call and the returned
    // reference stays valid for the rest of the program.
    static const QList<AchievementDefinition> table{
        row("first_word", "首词达成", "学习第1个单词", C::wordMilestone, 1, none, "looks_one", 0xFF6366F1),
        row("fifty_words", "初入门径", "学习50个单词", C::wordMilestone, 50, none, "filter_5", 0xFF8B5CF6),
        row("hundred_words", "百词斩", "学习100个单词", C::wordMilestone, 100, none, "filter_1", 0xFF06B6D4),
        row("three_hundred_words", "词海泛舟", "学习300个单词", C::wordMilestone, 300, none, "sailing", 0xFF10B981),
        row("five_hundred_words", "词海畅游", "学习500个单词", C::wordMilestone, 500, none, "waves", 0xFFF59E0B),
        row("thousand_words", "词汇大师", "学习1000个单词", C::wordMilestone, 1000, none, "auto_awesome", 0xFFEF4444),
        row("streak_3", "初露锋芒", "连续签到3天", C::streak, 3, none, "local_fire_department", 0xFFF97316),
        row("streak_7", "坚持不懈", "连续签到7天", C::streak, 7, none, "favorite", 0xFFEF4444),
        row("streak_30", "月度之星", "连续签到30天", C::streak, 30, none, "emoji_events", 0xFFEAB308),
        row("streak_60", "双月坚持", "连续签到60天", C::streak, 60, none, "diamond", 0xFF06B6D4),
        row("streak_90", "季度标兵", "连续签到90天", C::streak, 90, none, "star", 0xFF8B5CF6),
        row("streak_180", "半年如一日", "连续签到180天", C::streak, 180, none, "auto_awesome", 0xFFEC4899),
        row("streak_360", "全年学霸", "连续签到360天", C::streak, 360, none, "workspace_premium", 0xFFEF4444),
        row("accuracy_80", "小试牛刀", "测试正确率达到80%", C::accuracy, 80, 10, "track_changes", 0xFF6366F1),
        row("accuracy_90", "游刃有余", "测试正确率达到90%", C::accuracy, 90, 10, "check_circle", 0xFF10B981),
        row("accuracy_100", "百发百中", "测试正确率100%", C::accuracy, 100, 20, "military_tech", 0xFFEAB308),
        row("review_10", "温故知新", "完成10次复习", C::review, 10, none, "refresh", 0xFF8B5CF6),
        row("review_50", "学而时习", "完成50次复习", C::review, 50, none, "menu_book", 0xFF06B6D4),
        row("review_200", "记忆达人", "完成200次复习", C::review, 200, none, "psychology", 0xFFEC4899),
        row("collection_10", "收藏入门", "收藏10个单词", C::collection, 10, none, "bookmark", 0xFFF59E0B),
        row("collection_50", "收藏达人", "收藏50个单词", C::collection, 50, none, "bookmarks", 0xFFEF4444),
        row("first_test", "初次测试", "完成第一次测试", C::special, 1, none, "quiz", 0xFF6366F1),
        row("mastery_50", "精通五十", "掌握50个单词", C::special, 50, none, "stars", 0xFF10B981),
    };
    return table;
}

std::optional<AchievementDefinition> AchievementDefinition::find(const QString &id)
{
    // A linear scan over the 23 entries; a match is returned as a copy of the definition.
    for (const AchievementDefinition &definition : all()) {
        if (definition.id == id)
            return definition;
    }
    return std::nullopt;
}

QStringList AchievementDefinition::knownIdsOnce(const QStringList &ids)
{
    // Built once, on the first call, from the table's ids.
    static const QSet<QString> known = [] {
        QSet<QString> set;
        for (const AchievementDefinition &definition : all())
            set.insert(definition.id);
        return set;
    }();
    QStringList kept;
    QSet<QString> seen;
    for (const QString &id : ids) {
        // Every achievement is there already: the rest can only repeat.
        if (seen.size() == known.size())
            break;
        // Example: ["streak_3", "bogus", "streak_3", "first_word"] keeps ["streak_3",
        // "first_word"]: the unknown id and the repeat are skipped, and each kept id stays at its
        // first position.
        if (!known.contains(id) || seen.contains(id))
            continue;
        seen.insert(id);
        kept.append(id);
    }
    return kept;
}
