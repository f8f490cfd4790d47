/*
 * Builds the preposition guide's page content as a fixed list of blocks, and serves the
 * collocation table, the tip line and each preposition's accent colour. The small helpers in the
 * anonymous namespace each make one block of one kind and set only the members that kind reads,
 * leaving the rest at their defaults. buildBlocks strings these blocks together in page order.
 * Every public function keeps its data in a function-local static, so the data is built on the
 * first call and each later call returns the same object. The TipBox and Collocations blocks carry
 * only their kind, and their text lives in tipText and collocations.
 */
#include "providers/preposition/PrepositionGuide.h"

#include <QHash>

namespace {

using Kind = PrepositionBlock::Kind;

// A heading block: only kind and title are set, and the lists and cards stay empty.
PrepositionBlock section(const QString &title)
{
    PrepositionBlock block;
    block.kind = Kind::SectionTitle;
    block.title = title;
    return block;
}

// A value-initialised block: its kind defaults to Gap and every list and string is empty, so a
// spacer needs no further setup.
PrepositionBlock gap()
{
    return {};
}

// The braced list fills PrepCard in member order (preposition, sense, uses), so swapping two
// string arguments silently swaps those fields.
PrepositionBlock card(const QString &preposition, const QString &sense, const QList<PrepUse> &uses)
{
    PrepositionBlock block;
    block.kind = Kind::Card;
    block.card = {preposition, sense, uses};
    return block;
}

// Fills CompareCard in member order. The first PrepUse in `uses` belongs to `left` and the second
// to `right`, and each call below passes exactly two.
PrepositionBlock compare(const QString &left, const QString &leftLabel, const QString &right, const QString &rightLabel,
                         const QList<PrepUse> &uses, const QString &note)
{
    PrepositionBlock block;
    block.kind = Kind::Comparison;
    block.compare = {left, leftLabel, right, rightLabel, uses, note};
    return block;
}

// A block with only its kind set. It serves the timeline and movement rows, whose lists are filled
// right after, and the TipBox and Collocations blocks, which carry no data.
PrepositionBlock ofKind(Kind kind)
{
    PrepositionBlock block;
    block.kind = kind;
    return block;
}

// Yields 30 blocks: 9 for place, 5 for movement, 4 for means, 4 for purpose, 2 for collocations, 5
// for the comparisons and one closing gap.
QList<PrepositionBlock> buildBlocks()
{
    // Tiles are label then caption; the "\n" in each caption splits it into the two lines the tile
    // shows.
    PrepositionBlock timeline = ofKind(Kind::TimelineRow);
    timeline.timeline = {
        {"IN", "在…里面\n空间内部 / 大范围"},
        {"ON", "在…上面\n接触表面 / 线上"},
        {"AT", "在…某点\n具体地点 / 小范围"},
    };
    // Tiles are pictogram, preposition, caption in MovementTile order. "into" and "onto" appear
    // only here, and accent gives them the colours of "in" and "on".
    PrepositionBlock movement = ofKind(Kind::MovementRow);
    movement.movement = {
        {"🏠→🏫", "to", "去往某地"},
        {"🏫→🏠", "from", "从某地来"},
        {"⬆️🏠", "into", "进入内部"},
        {"⬆️📦", "onto", "到上面"},
    };

    // The order of this list is the page order. Moving an entry moves it on the page, and the "\n"
    // in the notes breaks them into lines.
    return {
        section("📍 地点三兄弟：In / On / At"),
        timeline,
        gap(),
        card("in", "在…里面 / 在…（大地方）",
             {{"in the room", "在房间里"},
              {"in China", "在中国"},
              {"in the car", "在车里"},
              {"in the water", "在水里"}}),
        card("in", "在…（较长时间段）",
             {{"in 2024", "在2024年"}, {"in July", "在七月"}, {"in the morning", "在上午"}, {"in spring", "在春天"}}),
        card("on", "在…上面（接触表面）/ 线上",
             {{"on the table", "在桌子上"},
              {"on the wall", "在墙上"},
              {"on the bus", "在公交车上"},
              {"on the internet", "在网上"}}),
        card("on", "在…（具体某天）",
             {{"on Monday", "在周一"},
              {"on May 1st", "在5月1日"},
              {"on my birthday", "在我生日那天"},
              {"on Christmas Day", "在圣诞节当天"}}),
        card("at", "在…（具体地点/小地方）",
             {{"at the door", "在门口"},
              {"at the bus stop", "在公交车站"},
              {"at home", "在家"},
              {"at school", "在学校"}}),
        card("at", "在…（具体时刻）",
             {{"at 7 o'clock", "在七点"}, {"at noon", "在中午"}, {"at midnight", "在午夜"}, {"at night", "在夜里"}}),
        section("➡️ 方向与运动"),
        movement,
        gap(),
        card("to", "向、往、到（表方向/目标）",
             {{"go to Beijing", "去北京"},
              {"walk to the park", "走到公园"},
              {"send it to me", "把它寄给我"},
              {"talk to a friend", "和朋友说话"}}),
        card("from", "从、来自（表来源/起点）",
             {{"come from China", "来自中国"},
              {"a letter from Mom", "妈妈寄来的信"},
              {"from Monday to Friday", "从周一到周五"},
              {"far from here", "离这里很远"}}),
        section("🛠️ 方式与手段"),
        card("with", "用…（工具）/ 和…一起 / 带有",
             {{"cut it with a knife", "用刀切开"},
              {"write with a pen", "用钢笔写"},
              {"go with friends", "和朋友一起去"},
              {"a girl with long hair", "留着长发的女孩"}}),
        card("by", "通过…（方式）/ 被… / 在…旁边",
             {{"by bus", "乘公交车"},
              {"by email", "通过电子邮件"},
              {"written by Lu Xun", "由鲁迅所写"},
              {"by the window", "在窗边"}}),
        ofKind(Kind::TipBox),
        section("🎯 目的与关系"),
        card("for", "为了 / 给 / 对于 / 持续（时间）",
             {{"work for money", "为了钱工作"},
              {"a gift for you", "给你的礼物"},
              {"good for your health", "对健康有益"},
              {"for two hours", "持续两个小时"}}),
        card("of", "…的（所属关系）/ 关于",
             {{"the name of the book", "这本书的名字"},
              {"a friend of mine", "我的一个朋友"},
              {"a map of the city", "这座城市的地图"},
              {"the story of his life", "关于他一生的故事"}}),
        card("about", "关于 / 大约",
             {{"a book about history", "一本关于历史的书"},
              {"talk about the plan", "谈论这个计划"},
              {"about 100 people", "大约一百人"},
              {"at about six", "六点左右"}}),
        section("🔗 高频固定搭配"),
        ofKind(Kind::Collocations),
        section("⚡ 易混淆对比"),
        compare("in", "大范围", "at", "具体点",
                {{"in Beijing", "在北京（城市范围）"}, {"at the airport", "在机场（具体地点）"}},
                "in = 处在某个空间内部\nat = 处在某个点"),
        compare("on", "表面接触", "in", "内部",
                {{"a picture on the wall", "墙上的画（贴在表面）"}, {"a crack in the wall", "墙里的裂缝（在内部）"}},
                "on = 附着在物体表面\nin = 包含在物体内部"),
        compare("for", "目的/受益", "to", "方向/接收者",
                {{"buy a gift for her", "为她买礼物（她是受益者）"},
                 {"give the gift to her", "把礼物交给她（她是接收者）"}},
                "for 强调为了谁、为了什么\nto 强调动作指向谁、到达哪里"),
        compare(
            "with", "工具", "by", "方法/施动者",
            {{"open the door with a key", "用钥匙开门（具体工具）"}, {"go to work by subway", "乘地铁上班（方式）"}},
            "with + 拿在手里的具体工具\nby + 方式、交通工具，或被动句中的施动者\n例：painted by Picasso 由毕加索所画"),
        gap(),
    };
}

} // namespace

const QList<PrepositionBlock> &PrepositionGuide::blocks()
{
    // Built once, on the first call; C++ runs this initialisation only once even when first calls
    // overlap. Callers always get a reference to the same list.
    static const QList<PrepositionBlock> blocks = buildBlocks();
    return blocks;
}

const QList<CollocationRow> &PrepositionGuide::collocations()
{
    // Nine rows, each with four chips of the form "English phrase, blank, gloss", in the order of
    // the table.
    static const QList<CollocationRow> rows{
        {"in", {"believe in 相信", "succeed in 成功", "participate in 参加", "result in 导致"}},
        {"on", {"depend on 依靠", "focus on 专注于", "insist on 坚持", "comment on 评论"}},
        {"at", {"look at 看", "arrive at 到达", "laugh at 嘲笑", "be good at 擅长"}},
        {"to", {"listen to 听", "belong to 属于", "reply to 回复", "look forward to 期待"}},
        {"for", {"wait for 等待", "look for 寻找", "apply for 申请", "pay for 付钱"}},
        {"with", {"deal with 处理", "agree with 同意", "cope with 应对", "be familiar with 熟悉"}},
        {"from", {"suffer from 遭受", "differ from 不同于", "benefit from 受益于", "graduate from 毕业于"}},
        {"of", {"think of 想到", "consist of 由…组成", "be afraid of 害怕", "take care of 照顾"}},
        {"about", {"worry about 担心", "care about 在乎", "complain about 抱怨", "hear about 听说"}},
    };
    return rows;
}

QString PrepositionGuide::tipText()
{
    return QStringLiteral("with + 具体工具（名词）  |  by + 方式/手段（动词ing / 交通工具）");
}

QColor PrepositionGuide::accent(const QString &preposition)
{
    // ARGB values with a full alpha byte. "into" and "onto" repeat the values of "in" and "on".
    static const QHash<QString, QRgb> accents{
        {QStringLiteral("in"), 0xFF4ADE80},   {QStringLiteral("into"), 0xFF4ADE80},
        {QStringLiteral("on"), 0xFFF97316},   {QStringLiteral("onto"), 0xFFF97316},
        {QStringLiteral("at"), 0xFFEF4444},   {QStringLiteral("to"), 0xFF818CF8},
        {QStringLiteral("from"), 0xFFFB923C}, {QStringLiteral("with"), 0xFFA78BFA},
        {QStringLiteral("by"), 0xFFFACC15},   {QStringLiteral("for"), 0xFF38BDF8},
        {QStringLiteral("of"), 0xFFF472B6},   {QStringLiteral("about"), 0xFF34D399},
    };
    // The key is lower-cased first, so the tile label "IN" finds the same colour as "in"; for
    // example, accent("On") looks up "on" and gives 0xFFF97316. An unknown word gives a
    // default-constructed QColor, which is invalid.
    const auto found = accents.constFind(preposition.toLower());
    return found == accents.constEnd() ? QColor() : QColor::fromRgba(*found);
}
