/*
 * Builds the read-only content of the culture section: a timeline of six eras holding 24 topic
 * cards, and a bank of 25 quiz questions. Two helpers in the anonymous namespace turn
 * null-terminated UTF-16 literals into CultureEntry and CultureQuestion values. Two builders list
 * every item in display order, and the exported accessors keep each list in a function-local
 * static that is built on the first call and then shared by every caller. Consistency rests on the
 * literals themselves: each question has four options and an answerIndex pointing into them.
 */
#include "models/CultureTables.h"

// Written for this app; each text states only well-established facts.

namespace {

// Builds one topic card from UTF-16 literals. The four results fill CultureEntry by aggregate
// initialization, so their order here must match the field order title, subtitle, detail,
// keywords; swapping two arguments would still compile but put text in the wrong field.
// QString::fromUtf16 with no length reads up to the terminating null. Adjacent u"" literals in a
// caller are joined at compile time into one string, so a detail split over several source lines
// still becomes one paragraph with no break added.
CultureEntry entry(const char16_t *title, const char16_t *subtitle, const char16_t *detail,
                   std::initializer_list<const char16_t *> keywords)
{
    // Keywords keep the order they are written in; an empty list gives an empty QStringList, and
    // duplicates are kept as they are.
    QStringList words;
    for (const char16_t *word : keywords)
        words.append(QString::fromUtf16(word));
    return {QString::fromUtf16(title), QString::fromUtf16(subtitle), QString::fromUtf16(detail), words};
}

// Builds one quiz question the same way, with text, options, answer position and explanation
// filling CultureQuestion in its field order. answerIndex is stored exactly as given and must be a
// zero-based position in options. For the first question in the bank, the options 百合, 玫瑰, 郁金香, 薰衣草
// with answerIndex 1 mark 玫瑰 as correct.
CultureQuestion question(const char16_t *text, std::initializer_list<const char16_t *> options, int answerIndex,
                         const char16_t *explanation)
{
    // Options are appended in the order written, which is the order they are shown in, so the
    // answer position is counted over this list.
    QStringList list;
    for (const char16_t *option : options)
        list.append(QString::fromUtf16(option));
    return {QString::fromUtf16(text), list, answerIndex, QString::fromUtf16(explanation)};
}

// Lists the six eras oldest first, each as a CultureEra filled positionally: name, period, icon
// name, colour and its topic cards. Era strings use QStringLiteral while card text goes through
// entry(); both produce QString. The eras hold 4, 3, 4, 4, 4 and 5 cards, which add up to 24
// topics, and every card carries five English keywords.
QList<CultureEra> buildTimeline()
{
    // Colours are QRgb values in 0xAARRGGBB form; each one here has 0xFF in the alpha byte, so the
    // tint is fully opaque. Each card subtitle puts an English term before an em dash and either a
    // Chinese tagline or a span of years after it.
    return {
        {QStringLiteral("古希腊文明"),
         QStringLiteral("公元前8世纪–前146年"),
         QStringLiteral("account_balance"),
         0xFF3B82F6,
         {
             entry(u"雅典民主制度", u"Democracy — 西方民主的摇篮",
                   u"公元前6世纪末，克里斯提尼在雅典推行改革，奠定了民主制度的基础。公元前5世纪伯里克利执政时期，"
                   u"雅典民主进入黄金时代：成年男性公民可以在公民大会上发言和投票，决定城邦大事，许多公职人员和陪审员"
                   u"通过抽签产生。不过妇女、奴隶和外邦人没有公民权。",
                   {u"democracy", u"citizen", u"assembly", u"vote", u"jury"}),
             entry(u"古代奥运会", u"Olympic Games — 体育竞技的源头",
                   u"古代奥运会在希腊的奥林匹亚举行，是祭祀宙斯的盛会，传统上认为始于公元前776年，每四年举办一次。"
                   u"比赛项目有赛跑、摔跤、拳击、战车比赛和五项全能，优胜者获得橄榄枝编成的花冠。1896年，第一届现代"
                   u"奥运会在雅典举行。",
                   {u"athlete", u"race", u"wrestling", u"champion", u"wreath"}),
             entry(u"荷马史诗", u"Homeric Epics — 西方文学的源头",
                   u"《伊利亚特》和《奥德赛》相传为盲诗人荷马所作，是西方最早的文学作品之一。《伊利亚特》讲述特洛伊"
                   u"战争中英雄阿喀琉斯的愤怒，《奥德赛》讲述奥德修斯在战后漂泊十年才回到故乡的经历。英语中的odyssey"
                   u"一词就用来指漫长的历险。",
                   {u"epic", u"hero", u"myth", u"voyage", u"poet"}),
             entry(u"三大哲学家", u"Philosophy — 苏格拉底、柏拉图与亚里士多德",
                   u"苏格拉底常在街头与人对话，用不断追问的方法启发思考，本人没有留下著作。他的学生柏拉图在雅典创办"
                   u"学园，写下《理想国》等对话录。柏拉图的学生亚里士多德研究逻辑、伦理、政治和自然，还做过亚历山大"
                   u"大帝的老师。philosophy一词的本义是“爱智慧”。",
                   {u"philosophy", u"wisdom", u"logic", u"ethics", u"academy"}),
         }},
        {QStringLiteral("古罗马时期"),
         QStringLiteral("公元前753年–公元476年"),
         QStringLiteral("shield"),
         0xFFEF4444,
         {
             entry(u"罗马法", u"Roman Law — 现代法律的基石",
                   u"约公元前450年，罗马人把法律刻在十二块铜表上公之于众，这就是《十二铜表法》。此后罗马法不断发展，"
                   u"6世纪时东罗马皇帝查士丁尼下令编成《民法大全》，把罗马法系统地整理下来。其中关于契约和财产的概念"
                   u"深刻影响了欧洲大陆的法律。",
                   {u"law", u"justice", u"contract", u"property", u"republic"}),
             entry(u"拉丁语的影响", u"Latin — 罗曼语族的源头",
                   u"拉丁语是古罗马人的语言，意大利语、法语、西班牙语、葡萄牙语和罗马尼亚语都由它发展而来。英语虽然"
                   u"属于日耳曼语族，却从拉丁语和法语中吸收了大量词汇，许多词根和前缀都来自拉丁语，例如表示“水”的"
                   u"aqua。今天的英文字母也源自拉丁字母。",
                   {u"Latin", u"language", u"alphabet", u"root", u"prefix"}),
             entry(u"斗兽场与公共工程", u"Colosseum — 古罗马的工程奇迹",
                   u"罗马斗兽场于公元80年落成，可容纳约五万名观众，角斗士的搏斗曾在这里上演。罗马人修建了通往帝国"
                   u"各地的道路，留下“条条大路通罗马”的说法；还建造引水渡槽，把远处的清水送进城市。拱券和混凝土让"
                   u"许多建筑保存至今。",
                   {u"arena", u"gladiator", u"aqueduct", u"road", u"arch"}),
         }},
        {QStringLiteral("中世纪"),
         QStringLiteral("5世纪–15世纪"),
         QStringLiteral("castle"),
         0xFF8B5CF6,
         {
             entry(u"骑士与城堡", u"Chivalry — 勇敢、忠诚与荣誉",
                   u"中世纪欧洲实行封建制度，领主把土地分封给骑士，骑士则为领主作战。骑士精神强调勇敢、忠诚、荣誉"
                   u"和保护弱者。为了防御，贵族们修建了带有高墙、塔楼和护城河的石头城堡。英语中的chivalry一词来自古"
                   u"法语中表示“骑士”的词。",
                   {u"knight", u"castle", u"armor", u"honor", u"loyalty"}),
             entry(u"大宪章", u"Magna Carta — 1215年",
                   u"1215年，英格兰国王约翰在贵族的逼迫下接受了《大宪章》。它规定国王也要受法律约束，不得任意逮捕或"
                   u"监禁自由人。《大宪章》起初只是为了维护贵族的利益，后来却成为限制王权、保障个人权利的象征，对英国"
                   u"议会制度和美国宪法都有影响。",
                   {u"charter", u"king", u"liberty", u"law", u"parliament"}),
             entry(u"哥特式建筑", u"Gothic Architecture — 直指天空的教堂",
                   u"哥特式建筑于12世纪在法国兴起，以尖拱、肋拱顶和飞扶壁为特点，让教堂的墙可以更薄、窗户可以更大。"
                   u"巨大的彩色玻璃窗描绘着圣经故事，高耸的尖塔直指天空。巴黎圣母院和德国的科隆大教堂都是著名的"
                   u"哥特式建筑。",
                   {u"cathedral", u"spire", u"arch", u"window", u"vault"}),
             entry(u"大学的兴起", u"University — 知识的殿堂",
                   u"11世纪末，意大利出现了博洛尼亚大学，它被视为欧洲最古老的大学，随后巴黎大学以及英国的牛津大学、"
                   u"剑桥大学相继兴起。当时的学生学习拉丁语、逻辑、神学、法律和医学，学位制度也由此形成。university"
                   u"一词源自拉丁语，原意是“整体、团体”。",
                   {u"university", u"scholar", u"degree", u"lecture", u"library"}),
         }},
        {QStringLiteral("文艺复兴"),
         QStringLiteral("14世纪–17世纪"),
         QStringLiteral("palette"),
         0xFFF59E0B,
         {
             entry(u"达·芬奇与《蒙娜丽莎》", u"Leonardo da Vinci — 1452年–1519年",
                   u"达·芬奇是意大利文艺复兴时期的代表人物，既是画家，也是发明家和科学家。他的《蒙娜丽莎》以神秘的"
                   u"微笑闻名，现藏于巴黎卢浮宫；壁画《最后的晚餐》也广为人知。他在笔记中画下了飞行器、人体解剖和各种"
                   u"机械的草图，被视为“全才”的典范。",
                   {u"painting", u"portrait", u"inventor", u"genius", u"Renaissance"}),
             entry(u"莎士比亚", u"Shakespeare — 1564年–1616年",
                   u"莎士比亚是英国最伟大的剧作家，留下了三十多部戏剧和一百五十多首十四行诗。《哈姆雷特》《奥赛罗》"
                   u"《李尔王》和《麦克白》被称为他的四大悲剧，《罗密欧与朱丽叶》更是家喻户晓。他的作品丰富了英语，"
                   u"“To be, or not to be”等台词流传至今。",
                   {u"drama", u"tragedy", u"comedy", u"sonnet", u"theater"}),
             entry(u"活字印刷机", u"Printing Press — 知识传播的革命",
                   u"15世纪中叶，德国人古腾堡制成了金属活字印刷机，印出了著名的《古腾堡圣经》。书籍从此可以大量、"
                   u"快速地复制，价格随之下降，知识不再只属于少数人。印刷术加快了文艺复兴思想和宗教改革的传播，是改变"
                   u"欧洲历史的重要发明。",
                   {u"printing", u"press", u"Bible", u"book", u"knowledge"}),
             entry(u"大航海时代", u"Age of Discovery — 驶向未知的海洋",
                   u"15世纪末，欧洲航海家开始远洋探险。1492年哥伦布横渡大西洋到达美洲；1498年达·伽马绕过好望角抵达"
                   u"印度；1519年麦哲伦率船队出发，开始人类首次环球航行，他本人死于途中，船队于1522年回到西班牙。"
                   u"这些航行改变了世界的面貌。",
                   {u"voyage", u"explorer", u"navigation", u"compass", u"discovery"}),
         }},
        {QStringLiteral("启蒙时代与工业革命"),
         QStringLiteral("17世纪–19世纪"),
         QStringLiteral("lightbulb"),
         0xFF22C55E,
         {
             entry(u"启蒙思想家", u"The Enlightenment — 理性的光芒",
                   u"17、18世纪的启蒙运动主张用理性代替迷信和盲从。英国的洛克认为人人享有生命、自由和财产的天赋权利；"
                   u"法国的孟德斯鸠在《论法的精神》中阐述三权分立；伏尔泰和卢梭也是这一时期的代表人物。这些思想为美国"
                   u"独立和法国大革命提供了理论基础。",
                   {u"reason", u"liberty", u"rights", u"philosopher", u"progress"}),
             entry(u"美国独立战争", u"American Revolution — 1775年–1783年",
                   u"18世纪后期，北美十三个殖民地反抗英国的征税和统治，1775年战争爆发。1776年7月4日，《独立宣言》"
                   u"发表，宣称“人人生而平等”。1783年英国承认美国独立。1787年制定的美国宪法沿用至今，华盛顿成为第一"
                   u"任总统。",
                   {u"independence", u"colony", u"declaration", u"revolution", u"constitution"}),
             entry(u"蒸汽机与瓦特", u"Steam Engine — 工业革命的动力",
                   u"18世纪中后期，工业革命首先在英国开始。詹姆斯·瓦特改良了蒸汽机，大大提高了它的效率，使机器在"
                   u"工厂中得到广泛使用。此后纺织业迅速机械化，火车和轮船相继出现。功率单位“瓦特”就是以他的名字命名"
                   u"的。人类从此由手工劳动走向机器生产。",
                   {u"steam", u"engine", u"factory", u"railway", u"industry"}),
             entry(u"维多利亚时代", u"Victorian Era — 1837年–1901年",
                   u"维多利亚女王在位的1837年至1901年被称为维多利亚时代。英国凭借工业优势成为“世界工厂”，殖民地遍布"
                   u"全球，被称为“日不落帝国”。1851年，伦敦举办了第一届世界博览会，展馆水晶宫轰动一时。狄更斯的小说"
                   u"则描绘了当时社会的另一面。",
                   {u"empire", u"queen", u"colony", u"exhibition", u"novel"}),
         }},
        {QStringLiteral("20世纪至今"),
         QStringLiteral("1900年至今"),
         QStringLiteral("rocket_launch"),
         0xFFEC4899,
         {
             entry(u"好莱坞与流行文化", u"Hollywood — 梦想工厂",
                   u"20世纪初，美国电影业在洛杉矶的好莱坞聚集，这里逐渐成为世界电影的中心。1927年，有声电影《爵士"
                   u"歌手》上映；1929年，首届奥斯卡金像奖颁发。此后好莱坞电影、流行音乐和电视节目传遍全球，影响了世界"
                   u"各地的年轻人。",
                   {u"movie", u"star", u"studio", u"Oscar", u"pop"}),
             entry(u"登月与太空竞赛", u"Moon Landing — 1969年",
                   u"1957年，苏联发射了世界上第一颗人造卫星，美苏太空竞赛由此展开。1961年，苏联宇航员加加林成为进入"
                   u"太空的第一人。1969年7月，美国阿波罗11号成功登月，阿姆斯特朗踏上月面时说：“这是个人的一小步，却是"
                   u"人类的一大步。”",
                   {u"moon", u"astronaut", u"rocket", u"satellite", u"space"}),
             entry(u"硅谷与数字革命", u"Silicon Valley — 科技创新的摇篮",
                   u"硅谷位于美国加利福尼亚州旧金山湾区南部，因早期聚集了许多半导体芯片企业而得名。个人电脑在20世纪"
                   u"七八十年代走进家庭，90年代起互联网迅速普及，2007年苹果公司发布iPhone，智能手机时代随之到来。数字"
                   u"技术彻底改变了人们工作、学习和交流的方式。",
                   {u"computer", u"internet", u"chip", u"software", u"smartphone"}),
             entry(u"西方节日", u"Holidays — 圣诞节、感恩节与万圣节",
                   u"圣诞节在12月25日，人们装饰圣诞树、互赠礼物。美国的感恩节在11月的第四个星期四，家人团聚吃火鸡。"
                   u"万圣节在10月31日，孩子们装扮成各种形象，挨家挨户说“不给糖就捣蛋”（trick or treat）。复活节在"
                   u"春天，彩蛋和兔子是它的象征。",
                   {u"Christmas", u"Thanksgiving", u"Halloween", u"Easter", u"gift"}),
             entry(u"体育文化", u"Sports — 从足球到超级碗",
                   u"1863年，英国的足球协会成立并统一了现代足球的规则；英国也是板球、网球和橄榄球的发源地。篮球是"
                   u"奈史密斯于1891年在美国发明的。在美国，football通常指美式橄榄球，足球则叫soccer；每年的超级碗是"
                   u"美国收视率最高的体育赛事之一。",
                   {u"football", u"soccer", u"basketball", u"league", u"fan"}),
         }},
    };
}

// Lists the 25 quiz questions in stored order, each built by question(). Every option list has
// four entries, and the answer positions used are 0, 1 and 2, so each answerIndex falls inside its
// list. For example, the Australian capital question has answerIndex 2, which picks 堪培拉 from 悉尼,
// 墨尔本, 堪培拉, 珀斯.
QList<CultureQuestion> buildQuizBank()
{
    // Moving an option to another position means changing answerIndex with it, because the index
    // is a position, not a copy of the answer text.
    return {
        question(u"英国的国花是什么？", {u"百合", u"玫瑰", u"郁金香", u"薰衣草"}, 1,
                 u"玫瑰是英格兰的传统象征，源自15世纪的玫瑰战争。"),
        question(u"美国的独立日是哪一天？", {u"7月4日", u"6月14日", u"11月11日", u"12月25日"}, 0,
                 u"1776年7月4日，《独立宣言》发表，这一天成为美国的独立日。"),
        question(u"美国的感恩节是哪一天？",
                 {u"11月的第四个星期四", u"10月的第二个星期一", u"12月的第一个星期五", u"11月的第一个星期一"}, 0,
                 u"美国的感恩节是11月的第四个星期四，传统食物是火鸡。加拿大的感恩节则在10月的第二个星期一。"),
        question(u"伦敦威斯敏斯特宫钟楼里的大钟通常被称为什么？", {u"大本钟", u"自由钟", u"天文钟", u"千禧钟"}, 0,
                 u"大本钟原指钟楼里的大钟，人们也常用它称呼整座钟楼；2012年钟楼更名为伊丽莎白塔。"),
        question(u"纽约的自由女神像是哪个国家赠送给美国的？", {u"英国", u"法国", u"西班牙", u"意大利"}, 1,
                 u"自由女神像是法国送给美国的礼物，1886年在纽约港落成。"),
        question(u"美国第一任总统是谁？", {u"林肯", u"华盛顿", u"杰斐逊", u"富兰克林"}, 1,
                 u"乔治·华盛顿于1789年就任美国第一任总统。"),
        question(u"万圣节是每年的哪一天？", {u"10月31日", u"11月1日", u"12月31日", u"4月1日"}, 0,
                 u"万圣节在10月31日，孩子们装扮起来挨家挨户讨糖果。"),
        question(u"英国议会由哪两院组成？",
                 {u"上议院和下议院", u"参议院和众议院", u"国民议会和参议院", u"枢密院和内阁"}, 0,
                 u"英国议会的两院是上议院（贵族院）和下议院（平民院）。"),
        question(u"美国国会由哪两院组成？",
                 {u"参议院和众议院", u"上议院和下议院", u"内阁和最高法院", u"州议会和市议会"}, 0,
                 u"美国国会由参议院和众议院组成，每个州在参议院都有两个席位。"),
        question(u"英国首相的官邸位于伦敦的哪条街？", {u"唐宁街", u"牛津街", u"贝克街", u"摄政街"}, 0,
                 u"唐宁街10号是英国首相的官邸和办公地点。"),
        question(u"美国总统的官邸叫什么？", {u"白宫", u"国会大厦", u"五角大楼", u"林肯纪念堂"}, 0,
                 u"白宫位于首都华盛顿，是美国总统的官邸和办公地点。"),
        question(u"圣诞节是每年的哪一天？", {u"12月24日", u"12月25日", u"1月1日", u"12月26日"}, 1,
                 u"圣诞节是12月25日，前一天晚上是平安夜。"),
        question(u"澳大利亚的首都是哪座城市？", {u"悉尼", u"墨尔本", u"堪培拉", u"珀斯"}, 2,
                 u"堪培拉是澳大利亚的首都，悉尼是它人口最多的城市。"),
        question(u"加拿大国旗中间的图案是什么？", {u"枫叶", u"雄鹰", u"五角星", u"狮子"}, 0,
                 u"加拿大国旗中间是一片红色的枫叶，枫叶是加拿大的象征。"),
        question(u"美国国旗上有多少颗星？", {u"13颗", u"48颗", u"50颗", u"52颗"}, 2,
                 u"50颗星代表美国的50个州，13道条纹代表最初的13个殖民地。"),
        question(u"莎士比亚是哪个国家的剧作家？", {u"英国", u"法国", u"美国", u"意大利"}, 0,
                 u"莎士比亚是英国剧作家，代表作有《哈姆雷特》和《罗密欧与朱丽叶》等。"),
        question(u"牛津大学和剑桥大学位于哪个国家？", {u"美国", u"英国", u"加拿大", u"澳大利亚"}, 1,
                 u"牛津和剑桥是英国历史最悠久的两所大学，常被合称为Oxbridge。"),
        question(u"美国的“常春藤联盟”由几所大学组成？", {u"6所", u"8所", u"10所", u"12所"}, 1,
                 u"常春藤联盟由哈佛、耶鲁、普林斯顿等八所美国东北部的私立大学组成，最初是一个体育联盟。"),
        question(u"苏格兰的首府是哪座城市？", {u"格拉斯哥", u"爱丁堡", u"贝尔法斯特", u"加的夫"}, 1,
                 u"爱丁堡是苏格兰的首府，格拉斯哥是苏格兰最大的城市。"),
        question(u"美国的国鸟是什么？", {u"白头海雕", u"火鸡", u"知更鸟", u"猫头鹰"}, 0,
                 u"白头海雕是美国的国鸟，它的形象出现在美国国徽上。"),
        question(u"英国国旗俗称什么？", {u"米字旗", u"星条旗", u"枫叶旗", u"三色旗"}, 0,
                 u"英国国旗俗称“米字旗”（Union Jack），由英格兰、苏格兰和爱尔兰的旗帜组合而成。"),
        question(u"美国的国歌是哪一首？", {u"《星条旗》", u"《天佑国王》", u"《美丽的亚美利加》", u"《扬基歌》"}, 0,
                 u"《星条旗》（The Star-Spangled Banner）于1931年被正式定为美国国歌。"),
        question(u"在英国，车辆靠道路的哪一侧行驶？", {u"左侧", u"右侧", u"中间", u"两侧均可"}, 0,
                 u"英国的车辆靠左行驶，驾驶座在车的右侧；美国的车辆则靠右行驶。"),
        question(u"《独立宣言》的主要起草人是谁？", {u"杰斐逊", u"华盛顿", u"林肯", u"汉密尔顿"}, 0,
                 u"托马斯·杰斐逊是《独立宣言》的主要起草人，后来成为美国第三任总统。"),
        question(u"英国君主的加冕礼传统上在哪里举行？", {u"威斯敏斯特教堂", u"圣保罗大教堂", u"伦敦塔", u"白金汉宫"}, 0,
                 u"自1066年起，英国君主的加冕礼几乎都在威斯敏斯特教堂举行。"),
    };
}

} // namespace

// Returns the era timeline. The static is initialized the first time control reaches it, and C++
// guarantees that this initialization runs once even when several threads call at the same moment.
// Later calls skip buildTimeline() and return the same object. The reference stays valid until the
// program exits and is const, so callers can read or copy the list but cannot change the shared
// one.
const QList<CultureEra> &cultureTimeline()
{
    static const QList<CultureEra> eras = buildTimeline();
    return eras;
}

// Returns the quiz bank under the same rules: buildQuizBank() runs on the first call only, and
// every caller then gets the same const list until exit. Code that shuffles questions or options
// has to work on its own copy, because this one cannot be changed.
const QList<CultureQuestion> &cultureQuizBank()
{
    static const QList<CultureQuestion> bank = buildQuizBank();
    return bank;
}
