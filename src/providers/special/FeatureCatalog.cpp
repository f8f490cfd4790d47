/*
 * Builds the fixed list of extra features that the feature grid and the settings page show, each
 * with id, icon name, title, subtitle and color. The list is a function-local static, so the
 * subtitles counted from career, grammar and preposition data are taken on first use and kept for
 * the rest of the process. The slang card's subtitle is read from the slang library asynchronously
 * through loadSlangCardSubtitle instead. The settings order looks the same entries up by id, and
 * visible filters either order against a list of hidden ids.
 */
#include "providers/special/FeatureCatalog.h"

#include "models/GrammarLesson.h"
#include "providers/preposition/PrepositionGuide.h"
#include "services/CareerVocabService.h"
#include "services/SlangDatabaseService.h"

#include <QSet>

namespace {

// For subtitles given as literals; the QString overload below takes subtitles computed at run
// time.
Feature feature(const char *id, const char *icon, const char *title, const char *subtitle, QRgb color)
{
    return {QString::fromUtf8(id), QString::fromUtf8(icon), QString::fromUtf8(title), QString::fromUtf8(subtitle),
            QColor::fromRgba(color)};
}

// Subtitles that count what the feature holds are counted from its data, so
// they stay true when the data grows.
QString catalogCareerSubtitle()
{
    return QStringLiteral("%1大职业场景").arg(CareerVocabService::careerIds().size());
}

QString catalogGrammarSubtitle()
{
    return QStringLiteral("%1大语法专题").arg(grammarTopics().size());
}

QString catalogPrepositionSubtitle()
{
    // Counts distinct prepositions among card blocks only, lower-cased so "In" and "in" count
    // once.
    QSet<QString> prepositions;
    for (const PrepositionBlock &block : PrepositionGuide::blocks()) {
        if (block.kind == PrepositionBlock::Kind::Card)
            prepositions.insert(block.card.preposition.toLower());
    }
    return QStringLiteral("%1个核心介词详解").arg(prepositions.size());
}

Feature feature(const char *id, const char *icon, const char *title, const QString &subtitle, QRgb color)
{
    return {QString::fromUtf8(id), QString::fromUtf8(icon), QString::fromUtf8(title), subtitle,
            QColor::fromRgba(color)};
}

const QList<Feature> &entries()
{
    // Built on the first call only; the order here is the grid's order.
    static const QList<Feature> list{
        feature("review", "replay", "复习", "间隔重复记忆", 0xFF3B82F6),
        feature("slang", "movie", "美剧俚语", FeatureCatalog::slangSubtitle, 0xFFEF4444),
        feature("object_detection", "camera_alt", "拍照识物", "AI物体识别", 0xFF06B6D4),
        feature("career_vocab", "work", "职业词汇", catalogCareerSubtitle(), 0xFF14B8A6),
        feature("long_texts", "article", "长文", "四六级作文·名人演讲", 0xFFF59E0B),
        feature("battle", "sports_esports", "对战", "机器人对手PK", 0xFF6366F1),
        feature("culture_hub", "public", "文化考察", "国外文化知识", 0xFF8B5CF6),
        feature("stats", "bar_chart", "学习统计", "数据可视化", 0xFF10B981),
        feature("vocab_test", "speed", "词汇量测评", "估测词汇量·推荐计划", 0xFF0EA5E9),
        feature("test", "quiz", "水平测试", "词书随机测验", 0xFFEC4899),
        feature("sleep_mode", "bed", "睡眠模式", "助眠单词回顾", 0xB36366F1),
        feature("cet_essay", "edit_note", "作文助手", "四六级高分写作", 0xFFF97316),
        feature("long_sentence", "text_fields", "长难句", "长句收藏与记忆", 0xFF6366F1),
        feature("roots", "account_tree", "词根学习", "词根词缀记忆法", 0xFF22C55E),
        feature("grammar", "menu_book", "语法学习", catalogGrammarSubtitle(), 0xFF0EA5E9),
        feature("phonics", "spellcheck", "自然拼读", "字母及组合发音", 0xFF6366F1),
        feature("preposition", "label_outline", "介词指南", catalogPrepositionSubtitle(), 0xFFF97316),
        feature("daily_expression", "translate", "日常表达", "中文语气→多种英文说法", 0xFF6366F1),
        // The game needs a web view this desktop build lacks: the card says so
        // rather than promise a game its page cannot run.
        feature("mahjong", "casino", "麻将英语", "字母麻将·桌面版暂不可玩", 0xFF16A34A),
        feature("russian", "language", "俄语入门", "字母·常用语·数字", 0xFF6366F1),
    };
    return list;
}

const Feature *find(const QString &id)
{
    // Linear search by exact id; the returned pointer points into the static list and stays valid
    // for the program's life.
    for (const Feature &feature : entries()) {
        if (feature.id == id)
            return &feature;
    }
    return nullptr;
}

} // namespace

QList<Feature> FeatureCatalog::gridOrder()
{
    return entries();
}

QList<Feature> FeatureCatalog::settingsOrder()
{
    static const char *const order[] = {
        "review",  "slang",       "object_detection", "career_vocab", "long_texts", "battle",        "culture_hub",
        "stats",   "test",        "vocab_test",       "sleep_mode",   "cet_essay",  "long_sentence", "roots",
        "grammar", "preposition", "daily_expression", "mahjong",      "phonics",    "russian",
    };
    QList<Feature> features;
    for (const char *id : order) {
        // Dereferenced without a check, so every id in order must exist in entries().
        Feature feature = *find(QString::fromUtf8(id));
        // Only the settings row of phonics gets the longer subtitle; the grid keeps the short one.
        if (feature.id == u"phonics")
            feature.subtitle = QStringLiteral("字母及组合发音规律");
        features.append(feature);
    }
    return features;
}

QList<Feature> FeatureCatalog::visible(const QList<Feature> &features, const QStringList &hidden)
{
    QList<Feature> shown;
    for (const Feature &feature : features) {
        // Exact, case-sensitive match; hidden ids that name no feature have no effect.
        if (!hidden.contains(feature.id))
            shown.append(feature);
    }
    return shown;
}

QFuture<QStringList> FeatureCatalog::libraryShows()
{
    return SlangDatabaseService::instance().getShowNames();
}

QString FeatureCatalog::slangCardSubtitle(const QStringList &shows)
{
    // An empty library falls back to the fixed subtitle.
    return shows.isEmpty() ? slangSubtitle : shows.first();
}

QMetaObject::Connection FeatureCatalog::whenSlangLibraryChanges(QObject *context, std::function<void()> call)
{
    // Qt drops the connection when context is destroyed, and call runs in context's thread.
    return QObject::connect(&SlangDatabaseService::instance(), &SlangDatabaseService::libraryChanged, context,
                            std::move(call));
}

QFuture<QString> FeatureCatalog::loadSlangCardSubtitle()
{
    // Resolves to the first show name, or to slangSubtitle when the library has none.
    return libraryShows().then([](const QStringList &shows) { return slangCardSubtitle(shows); });
}
