#include "pages/special/FeatureCatalog.h"

#include "pages/BattlePage.h"
#include "pages/CareerVocabPage.h"
#include "pages/CetEssayPage.h"
#include "pages/CultureHubPage.h"
#include "pages/DailyExpressionPage.h"
#include "pages/GrammarPage.h"
#include "pages/LongSentencePage.h"
#include "pages/LongTextsPage.h"
#include "pages/MahjongPage.h"
#include "pages/ObjectDetectionPage.h"
#include "pages/PhonicsPage.h"
#include "pages/PrepositionPage.h"
#include "pages/ReviewPage.h"
#include "pages/RootsBrowsePage.h"
#include "pages/RussianPage.h"
#include "pages/SlangPage.h"
#include "pages/SleepModePage.h"
#include "pages/StatsPage.h"
#include "pages/TestPage.h"
#include "pages/VocabTestPage.h"
#include "models/GrammarLesson.h"
#include "providers/preposition/PrepositionGuide.h"
#include "services/CareerVocabService.h"

#include <QSet>

#include <functional>

namespace {

struct Entry
{
    Feature feature;
    std::function<QWidget *()> create;
};

template <typename Page> std::function<QWidget *()> opens()
{
    return [] { return new Page; };
}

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

const QList<Entry> &entries()
{
    static const QList<Entry> list{
        {feature("review", "replay", "复习", "间隔重复记忆", 0xFF3B82F6), opens<ReviewPage>()},
        {feature("slang", "movie", "美剧俚语", FeatureCatalog::slangSubtitle, 0xFFEF4444), opens<SlangPage>()},
        {feature("object_detection", "camera_alt", "拍照识物", "AI物体识别", 0xFF06B6D4), opens<ObjectDetectionPage>()},
        {feature("career_vocab", "work", "职业词汇", catalogCareerSubtitle(), 0xFF14B8A6), opens<CareerVocabPage>()},
        {feature("long_texts", "article", "长文", "四六级作文·名人演讲", 0xFFF59E0B), opens<LongTextsPage>()},
        {feature("battle", "sports_esports", "对战", "机器人对手PK", 0xFF6366F1), opens<BattlePage>()},
        {feature("culture_hub", "public", "文化考察", "国外文化知识", 0xFF8B5CF6), opens<CultureHubPage>()},
        {feature("stats", "bar_chart", "学习统计", "数据可视化", 0xFF10B981), opens<StatsPage>()},
        {feature("vocab_test", "speed", "词汇量测评", "估测词汇量·推荐计划", 0xFF0EA5E9), opens<VocabTestPage>()},
        {feature("test", "quiz", "水平测试", "词书随机测验", 0xFFEC4899), opens<TestPage>()},
        {feature("sleep_mode", "bed", "睡眠模式", "助眠单词回顾", 0xB36366F1), opens<SleepModePage>()},
        {feature("cet_essay", "edit_note", "作文助手", "四六级高分写作", 0xFFF97316), opens<CetEssayPage>()},
        {feature("long_sentence", "text_fields", "长难句", "长句收藏与记忆", 0xFF6366F1), opens<LongSentencePage>()},
        {feature("roots", "account_tree", "词根学习", "词根词缀记忆法", 0xFF22C55E), opens<RootsBrowsePage>()},
        {feature("grammar", "menu_book", "语法学习", catalogGrammarSubtitle(), 0xFF0EA5E9), opens<GrammarPage>()},
        {feature("phonics", "spellcheck", "自然拼读", "字母及组合发音", 0xFF6366F1), opens<PhonicsPage>()},
        {feature("preposition", "label_outline", "介词指南", catalogPrepositionSubtitle(), 0xFFF97316), opens<PrepositionPage>()},
        {feature("daily_expression", "translate", "日常表达", "中文语气→多种英文说法", 0xFF6366F1),
         opens<DailyExpressionPage>()},
        {feature("mahjong", "casino", "麻将英语", "4人在线字母麻将", 0xFF16A34A), opens<MahjongPage>()},
        {feature("russian", "language", "俄语入门", "字母·常用语·数字", 0xFF6366F1), opens<RussianPage>()},
    };
    return list;
}

const Feature *find(const QString &id)
{
    for (const Entry &entry : entries()) {
        if (entry.feature.id == id)
            return &entry.feature;
    }
    return nullptr;
}

} // namespace

QList<Feature> FeatureCatalog::gridOrder()
{
    QList<Feature> features;
    for (const Entry &entry : entries())
        features.append(entry.feature);
    return features;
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
        Feature feature = *find(QString::fromUtf8(id));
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
        if (!hidden.contains(feature.id))
            shown.append(feature);
    }
    return shown;
}

QWidget *FeatureCatalog::createPage(const QString &id)
{
    for (const Entry &entry : entries()) {
        if (entry.feature.id == id)
            return entry.create();
    }
    return nullptr;
}
