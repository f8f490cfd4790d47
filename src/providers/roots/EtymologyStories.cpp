/*
 * Looks up a short memory story for a word root in a fixed table of seventeen entries, and gives a
 * generic line for any other root.
 */
#include "providers/roots/EtymologyStories.h"

#include <array>

namespace {

// Raw UTF-16 pointers to string literals, so the table can be constexpr and allocates nothing; a
// QString is built only when a story is returned.
struct Story
{
    const char16_t *root;
    const char16_t *text;
};

// Each names the root, its Latin source word and that word's meaning, then
// one picture to remember it by.
constexpr std::array<Story, 17> kStories{{
    {u"dict", u"词根 dict 来自拉丁语 dicere，意思是“说、断言”。想象法官开口宣判（verdict），一句话说出口就成了定论。"},
    {u"port",
     u"词根 port 来自拉丁语 portare，意思是“搬运、携带”。想象搬运工把一箱箱货物扛进国门，这就是进口（import）。"},
    {u"form", u"词根 form 来自拉丁语 forma，意思是“形状、形式”。想象把黏土按进模子里，取出来就有了固定的形状。"},
    {u"press",
     u"词根 press 来自拉丁语 pressare，意思是“压、挤压”。想象用力按下印章，纸上留下的痕迹就是印象（impression）。"},
    {u"mit/miss",
     u"词根 mit/miss 来自拉丁语 mittere，意思是“送、发送”。想象使者带着使命（mission）出发，把信送往远方。"},
    {u"vis/vid",
     u"词根 vis/vid 来自拉丁语 videre，意思是“看、看见”。想象打开电视（television），远方的画面出现在眼前。"},
    {u"aud/audi",
     u"词根 aud/audi 来自拉丁语 audire，意思是“听、声音”。想象礼堂（auditorium）里的听众屏息倾听台上的声音。"},
    {u"spect/spic",
     u"词根 spect/spic 来自拉丁语 spectare，意思是“看、观察”。想象观众（spectator）在看台上目不转睛地观看比赛。"},
    {u"cept/cap/ceiv",
     u"词根 cept/cap/ceiv 来自拉丁语 capere，意思是“拿、抓、取”。想象伸手接住抛来的球，把它稳稳收下（receive）。"},
    {u"fac/fic/fact",
     u"词根 fac/fic/fact 来自拉丁语 facere，意思是“做、制造”。想象工厂（factory）里机器不停运转，把原料做成产品。"},
    {u"scrib/script",
     u"词根 scrib/script 来自拉丁语 scribere，意思是“写”。想象古代的抄写员伏案执笔，一字一句写下手稿（manuscript）。"},
    {u"struct",
     u"词根 struct 来自拉丁语 struere，意思是“建造、结构”。想象工人把砖块一层层垒起，搭出大楼的结构（structure）。"},
    {u"duc/duct",
     u"词根 duc/duct 来自拉丁语 ducere，意思是“引导、带来”。想象乐队指挥（conductor）挥动指挥棒，带领全体乐手演奏。"},
    {u"ven/vent",
     u"词根 ven/vent 来自拉丁语 "
     u"venire，意思是“来、到来”。想象人们从四面八方来到同一个地方，聚成一场盛会（convention）。"},
    {u"pel/puls",
     u"词根 pel/puls 来自拉丁语 pellere，意思是“推动、驱使”。想象螺旋桨（propeller）飞快转动，推着船向前行驶。"},
    {u"pend/pens",
     u"词根 pend/pens 来自拉丁语 "
     u"pendere，意思是“悬挂、称量、支付”。想象古人把金属挂在秤上称重来付钱，花费（expense）由此而来。"},
    {u"pos/pon", u"词根 pos/pon 来自拉丁语 ponere，意思是“放置、摆放”。想象把物品一件件摆到合适的位置（position）上。"},
}};

} // namespace

QString EtymologyStories::storyFor(const QString &root)
{
    // Linear scan with an exact, case-sensitive match against the whole root text. "mit/miss" must
    // be given in full, so "mit" alone falls back; the first match wins.
    for (const Story &story : kStories) {
        if (root == QStringView(story.root))
            return QString::fromUtf16(story.text);
    }
    // The fallback for any root not in the table, the empty string included.
    return QStringLiteral("这个词根有着丰富的历史渊源...");
}
