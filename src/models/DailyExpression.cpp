/*
 * Holds the phrase guide: Chinese phrases that have no single English equivalent, each with an
 * intro line and groups of English expressions sorted by tone or situation, every expression
 * paired with a Chinese note on its use. All three levels, DailyExpressionEntry, ExpressionGroup
 * and Expression, are written as one nested brace initializer inside dailyExpressions(). The list
 * is built into a function-local static on the first call and handed out by const reference from
 * then on, so every caller sees the same six phrases in the same order.
 */
#include "models/DailyExpression.h"

// Written for this app: current, natural English, with notes that say plainly
// when an expression is cold or rude.
const QList<DailyExpressionEntry> &dailyExpressions()
{
    // Each brace level fills a struct positionally: an entry is phrase, intro, groups; a group is
    // label, items; an expression is text, note. Moving a string to another slot would still
    // compile but change what is shown. Narrow literals become QString through its const char*
    // constructor, which decodes them as UTF-8, and the Chinese text, curly quotes and ellipses
    // depend on that decoding. Entries hold three to seven groups and groups hold two to six
    // expressions, all in written order. C++ guarantees this initialization runs once, even when
    // several threads call at the same time.
    static const QList<DailyExpressionEntry> entries{
        {"你可以走了",
         "“你可以走了”随语气和场合不同，英语里有很多种说法：",
         {
             {"中性 / 一般允许",
              {
                  {"You can go now.", "最常用的直译，不带感情色彩"},
                  {"You may go.", "比 can 更正式，常出自老师、长辈或上级之口"},
                  {"You're free to go.", "表示对方已没有义务留下，如问询、面试结束时"},
                  {"That's all for now.", "“暂时就这些”，暗示事情办完，可以离开了"},
                  {"You can leave now.", "与 go now 基本相同，leave 更强调“离开这里”"},
                  {"We're done here.", "“我们这边结束了”，语气干脆，中性偏正式"},
              }},
             {"结束对话 / 委婉让人走",
              {
                  {"I won't keep you any longer.", "“不耽误你了”，礼貌地结束谈话"},
                  {"I'll let you go.", "打电话或聊天收尾时常用，把结束说成是为对方着想"},
                  {"Don't let me keep you.", "“别让我耽误了你”，委婉提示对方可以走了"},
                  {"Thanks for stopping by.", "感谢对方顺道来访，同时表示见面到此为止"},
              }},
             {"不耐烦 / 逐客令 / 冷淡",
              {
                  {"Is there anything else?", "表面在询问，实际暗示“没事就走吧”，语气冷淡"},
                  {"I think we're finished here.", "明确表示谈话结束，带着不耐烦"},
                  {"Are we done here?", "不耐烦地催对方结束，听起来很不客气"},
                  {"You know where the door is.", "“门在哪儿你知道”，带讽刺的逐客令，相当无礼"},
                  {"Don't let the door hit you on the way out.", "刻薄的说法，意思是“快走吧，没人留你”，很伤人"},
              }},
             {"愤怒 / 粗暴 / 让人滚",
              {
                  {"Get out!", "“出去！”愤怒时的直接命令，很不客气"},
                  {"Get lost!", "“滚开！”粗鲁无礼，对陌生人说非常冒犯"},
                  {"Beat it!", "“滚！”口语俚语，粗鲁且带轻蔑"},
                  {"Get out of my sight!", "“别让我再看见你！”表示极度愤怒"},
                  {"Take a hike!", "“走开！”不礼貌的俚语，带着轻蔑"},
              }},
             {"上级对下级 / 正式解散",
              {
                  {"You're dismissed.", "正式的“解散”，用于军队、课堂或会议结束时"},
                  {"That will be all, thank you.", "上级结束谈话的正式说法，礼貌但有距离感"},
              }},
             {"玩笑 / 轻松语气",
              {
                  {"Off you go!", "“去吧去吧！”轻松随意，常对孩子或熟人说"},
                  {"Shoo!", "“去去去！”像赶小动物一样，开玩笑地让人走开"},
                  {"Go on, get out of here!", "熟人之间的玩笑话，语气亲昵，并不是真的赶人"},
              }},
             {"分手 / 情感决绝",
              {
                  {"We're done.", "“我们完了。”简短决绝，表示关系结束"},
                  {"I don't want to see you again.", "“我不想再见到你”，情绪强烈，说出口就很难挽回"},
                  {"Just go.", "“你走吧。”疲惫或伤心时的决绝语气"},
              }},
         }},
        {"随便你",
         "“随便你”可以是真心让对方决定，也可以是无所谓或赌气，英语说法各不相同：",
         {
             {"真正让对方选择",
              {
                  {"It's up to you.", "最常用，“由你决定”，语气友好"},
                  {"Your call.", "“你说了算”，简短的口语"},
                  {"Whatever you prefer.", "“你喜欢哪个都行”，礼貌体贴"},
                  {"I'm happy either way.", "“怎样我都乐意”，表示真心没有偏好"},
              }},
             {"无所谓 / 不在乎",
              {
                  {"I don't mind.", "“我不介意”，语气平和"},
                  {"I don't care.", "“我不在乎”，直接说容易显得冷淡，要注意语气"},
                  {"Doesn't matter to me.", "“对我来说无所谓”"},
                  {"Whatever works.", "“怎么方便怎么来”，随和的口语"},
                  {"Suit yourself.", "“随你的便”，常带一点不以为然"},
              }},
             {"赌气 / 生气",
              {
                  {"Whatever!", "拖长声调说时表示不耐烦和不屑，很常见，也很伤人"},
                  {"Fine, do what you want.", "“行，你爱怎样就怎样”，生气时的撒手不管"},
                  {"Have it your way.", "“那就随你吧”，争执之后不情愿地让步"},
                  {"See if I care.", "“我才不在乎呢”，赌气话，其实很在乎"},
              }},
         }},
        {"加油",
         "“加油”在英语中没有万能的对应说法，要看具体场合：",
         {
             {"比赛 / 体育",
              {
                  {"Come on!", "观众给选手鼓劲的喊声，最常用"},
                  {"Go, go, go!", "赛场上的加油声，节奏感强"},
                  {"Go for it!", "“冲啊！放手去干！”"},
                  {"Let's go, team!", "为整个队伍加油，常用于球赛"},
                  {"You've got this!", "“你能行！”赛前赛中都可以说"},
              }},
             {"考试 / 面试",
              {
                  {"Good luck!", "最常见的祝福，“祝你好运”"},
                  {"Best of luck with your exam!", "更完整、更郑重的祝福"},
                  {"You'll do great!", "“你一定会表现得很棒”"},
                  {"Break a leg!", "源自演艺圈的俏皮话，意为“祝你成功”，多用于演出和面试前"},
                  {"Fingers crossed!", "“祈祷一切顺利”，替对方祈求好运"},
              }},
             {"日常鼓励",
              {
                  {"Keep it up!", "“继续保持！”用于对方已经做得不错时"},
                  {"Hang in there!", "“坚持住！”对方处境艰难时的安慰和鼓励"},
                  {"Don't give up!", "“别放弃！”"},
                  {"Keep going!", "“继续加油！”"},
                  {"I believe in you.", "“我相信你”，真诚的支持"},
              }},
             {"告别时",
              {
                  {"Take care! / Look after yourself!", "告别时说“保重”，带着关心"},
                  {"All the best!", "“一切顺利！”告别或书信结尾常用"},
              }},
         }},
        {"辛苦了",
         "英语里没有“辛苦了”的固定说法，通常用感谢或肯定对方的付出来表达：",
         {
             {"对同事 / 工作场合",
              {
                  {"Thanks for your hard work.", "最贴近“辛苦了”的说法，感谢对方的付出"},
                  {"Good job today.", "“今天干得不错”，下班时常说"},
                  {"Great work, everyone.", "对整个团队说，肯定大家的努力"},
                  {"I appreciate your effort.", "“感谢你的努力”，稍微正式一些"},
                  {"You've earned a break.", "“你该好好歇一歇了”"},
                  {"Thanks for putting in the extra hours.", "感谢对方加班，具体而真诚"},
              }},
             {"朋友帮忙后",
              {
                  {"Thanks a lot, I owe you one.", "“多谢，欠你个人情”"},
                  {"I really appreciate it.", "“真的很感激”"},
                  {"You're a lifesaver!", "“你真是救了我！”夸张而亲切"},
              }},
             {"长辈 / 服务人员",
              {
                  {"Thank you for everything.", "对长辈、老师的郑重感谢"},
                  {"Thanks, have a good day!", "对快递员、店员等的礼貌道谢"},
                  {"Thank you, I know it wasn't easy.", "“谢谢，我知道这不容易”，体谅对方的辛劳"},
              }},
         }},
        {"算了",
         "“算了”可以是不想争了、不想做了，也可以是退一步，英语说法各有侧重：",
         {
             {"放弃争论",
              {
                  {"Forget it.", "“算了吧”，最常用；语气重时显得不耐烦"},
                  {"Never mind.", "“没关系，不用了”，语气温和"},
                  {"Let's drop it.", "“这事就别提了”，结束争论"},
                  {"Let it go.", "“放下吧，别再纠结了”"},
              }},
             {"不想做了",
              {
                  {"I give up.", "“我放弃了”"},
                  {"I'm done.", "“我不干了”，累了或受够了"},
                  {"I can't be bothered.", "“懒得弄了”，口语，带点懒散"},
                  {"Let's call it a day.", "“今天就到这儿吧”，结束手头的工作"},
              }},
             {"妥协 / 让步",
              {
                  {"Fine, whatever you say.", "“好吧，听你的”，不太情愿的让步"},
                  {"Okay, you win.", "“好吧，你赢了”，半开玩笑地认输"},
                  {"Let's just leave it at that.", "“就这样吧”，双方各退一步"},
              }},
         }},
        {"不好意思",
         "“不好意思”用途很广，道歉、打扰、婉拒和尴尬时的说法都不同：",
         {
             {"轻微道歉",
              {
                  {"Sorry!", "最简单的道歉，如不小心碰到别人"},
                  {"My bad.", "“我的错”，随意的口语，用于小失误"},
                  {"Sorry about that.", "为刚发生的小麻烦道歉"},
                  {"Oops, sorry!", "出了小差错时脱口而出"},
              }},
             {"打扰 / 插话",
              {
                  {"Excuse me.", "引起注意、借过或打扰别人时用"},
                  {"Sorry to bother you, but…", "“抱歉打扰一下……”，礼貌地提出请求"},
                  {"Sorry to interrupt.", "插话时说，“抱歉打断一下”"},
                  {"Do you have a minute?", "“你有空吗？”打扰前先征求对方同意"},
              }},
             {"婉拒 / 客气",
              {
                  {"I'm afraid I can't.", "“恐怕不行”，礼貌地拒绝"},
                  {"Thanks, but I'll pass.", "“谢谢，不过我就算了”"},
                  {"That's very kind of you, but…", "“你真好，不过……”，先道谢再拒绝"},
              }},
             {"尴尬 / 过意不去",
              {
                  {"I feel bad about this.", "“这事我挺过意不去的”"},
                  {"Sorry for the trouble.", "“给你添麻烦了”"},
                  {"How embarrassing!", "“太不好意思了，好尴尬！”"},
              }},
         }},
    };
    // Returns a reference to the static, not a copy, and it stays valid until the program exits.
    // Callers that want to filter or reorder phrases must copy the list, since the const reference
    // allows reading only. Only the first call pays for building the nested lists. For example,
    // the third entry, 加油, holds four groups: 比赛 / 体育, 考试 / 面试 and 日常鼓励 with five expressions
    // each, and 告别时 with two.
    return entries;
}
