/*
 * Builds the grammar course: eight topics, each holding lesson sections with a Chinese
 * explanation, example sentences and optional multiple-choice exercises. Each topic has its own
 * builder in the anonymous namespace, which returns its sections as a positional brace
 * initializer. grammarTopics() assembles the topics in display order into a function-local static
 * on its first call. The tense builder runs before the topic list is built, because its section
 * count feeds the tense topic's subtitle; after that the list is shared read-only by every caller.
 */
#include "models/GrammarLesson.h"

// The lesson texts were written for this app: explanations in plain Chinese for
// Chinese learners, example sentences of our own with translations.
namespace {

// Returns the six tense lessons. Each section is written as a title, an explanation, a list of
// examples and a list of exercises. An example is an English sentence, its Chinese translation and
// a short tag; an exercise is a sentence, its options, an answer position and an explanation.
// Adding or removing a section here changes the number shown in the tenses subtitle, since
// grammarTopics() computes it from this list's size.
QList<GrammarSection> tenses()
{
    // Adjacent literals without a \n continue the same line, so explanation lines break only at
    // the \n escapes. In exercises, ___ marks the blank and the answer is a zero-based position:
    // in the first one, the options go, goes, going, gone with 1 select goes. The fourth
    // present-perfect example passes {} as its third value, which default-constructs it, and
    // sections whose exercises are {} have none.
    return {
        {"一般现在时 Simple Present",
         "表示经常性、习惯性的动作，现在的状态，以及客观真理和普遍规律。\n"
         "结构：主语 + 动词原形；主语是第三人称单数时，动词加 -s 或 -es。\n"
         "常与 always, usually, often, sometimes, every day 等频率词和时间词连用。\n"
         "按时刻表、日程表安排好的将来动作（如车次、航班、课程）也用一般现在时。",
         {
             {"The sun rises in the east.", "太阳从东方升起。", "客观真理"},
             {"I usually get up at seven.", "我通常七点起床。", "习惯动作"},
             {"He works in a hospital.", "他在一家医院工作。", "现在的状态"},
             {"The train leaves at eight tonight.", "火车今晚八点开。", "按时刻表的将来"},
         },
         {
             {"She ___ to the gym every morning.",
              {"go", "goes", "going", "gone"},
              1,
              "主语She是第三人称单数，一般现在时动词加 -es。"},
             {"Water ___ at 100 degrees Celsius.",
              {"boil", "boils", "boiled", "is boiling"},
              1,
              "水在100摄氏度沸腾是客观真理，用一般现在时；water 是不可数名词，谓语用第三人称单数 boils。"},
         }},
        {"一般过去时 Simple Past",
         "表示过去某个时间发生的动作或存在的状态，与现在没有直接联系。\n"
         "结构：主语 + 动词过去式；规则动词加 -ed，不规则动词要单独记忆（如 go → went, buy → bought）。\n"
         "常与 yesterday, last week, two days ago, in 2010 等表示过去的时间状语连用。\n"
         "也可表示过去经常发生的动作，意思与 used to 相近。",
         {
             {"I visited my grandparents last weekend.", "上周末我去看望了祖父母。", "过去的动作"},
             {"She was a teacher ten years ago.", "十年前她是一名老师。", "过去的状态"},
             {"We went to the beach every summer when I was a child.", "我小时候，我们每年夏天都去海边。",
              "过去的习惯"},
             {"He opened the door, looked around and walked in.", "他打开门，四下看了看，走了进去。", "连续动作"},
         },
         {
             {"They ___ a new house two years ago.",
              {"buy", "bought", "have bought", "will buy"},
              1,
              "two years ago 是明确的过去时间，用一般过去时；buy 的过去式是不规则的 bought。"},
         }},
        {"一般将来时 Simple Future",
         "表示将来要发生的动作或存在的状态。\n"
         "will + 动词原形：多用于说话时临时作出的决定、对将来的预测和承诺。\n"
         "be going to + 动词原形：多用于事先计划好的事，或根据眼前迹象作出的判断。\n"
         "常与 tomorrow, next week, soon, in the future 等时间词连用。",
         {
             {"I will call you tomorrow.", "我明天给你打电话。", "承诺"},
             {"The phone is ringing. I'll get it.", "电话响了，我去接。", "临时决定"},
             {"We are going to visit Paris next month.", "我们打算下个月去巴黎。", "事先计划"},
             {"Look at those dark clouds. It's going to rain.", "看那些乌云，要下雨了。", "根据迹象判断"},
         },
         {
             {"Look at the sky! It ___ soon.",
              {"rains", "is going to rain", "rained", "has rained"},
              1,
              "根据眼前的迹象（天空的样子）判断马上要发生的事，用 be going to。"},
         }},
        {"现在完成时 Present Perfect",
         "表示过去发生的动作对现在造成的影响或结果，或从过去一直持续到现在的动作或状态。\n"
         "结构：have / has + 过去分词。\n"
         "常与 already, yet, ever, never, just, since, for 等词连用。\n"
         "注意：不能与 yesterday, last year, two days ago 等明确的过去时间状语连用。",
         {
             {"I have already finished my homework.", "我已经完成作业了。", "对现在的影响"},
             {"She has lived in Shanghai since 2015.", "她从2015年起就住在上海。", "持续到现在"},
             {"Have you ever been to Japan?", "你去过日本吗？", "经历"},
             {"He has just left the office.", "他刚离开办公室。", {}},
         },
         {
             {"I ___ here since 2018.",
              {"live", "have lived", "lived", "am living"},
              1,
              "since 2018 表示从过去某时一直持续到现在，用现在完成时 have lived。"},
         }},
        {"过去完成时 Past Perfect",
         "表示在过去某一时间或某一动作之前已经完成的动作，即“过去的过去”。\n"
         "结构：had + 过去分词。\n"
         "常与 by the time, before, after, when 引导的从句或“by + 过去时间”连用，也常见于间接引语。",
         {
             {"When I got to the station, the train had already left.", "我到车站时，火车已经开走了。", "过去的过去"},
             {"By the end of last year, she had learned 3,000 words.", "到去年年底，她已经学会了三千个单词。",
              "by + 过去时间"},
             {"He said he had never seen such a beautiful place.", "他说他从没见过这么美的地方。", "间接引语"},
         },
         {}},
        {"现在进行时 vs 过去进行时",
         "现在进行时（am / is / are + 现在分词）表示说话时正在进行的动作，或现阶段正在进行的事情。\n"
         "过去进行时（was / were + 现在分词）表示过去某一时刻或某一段时间内正在进行的动作。\n"
         "过去进行时常与一般过去时搭配：一个较长的动作正在进行时，另一个短暂的动作发生了。",
         {
             {"Listen! The baby is crying.", "听！宝宝在哭。", "现在进行时"},
             {"I was reading a book at nine last night.", "昨晚九点我正在看书。", "过去进行时"},
             {"While I was cooking, the phone rang.", "我正在做饭时，电话响了。", "背景动作 + 短暂动作"},
         },
         {}},
    };
}

// Returns the three clause lessons in the order relative, noun, adverbial. Only the
// relative-clause section has exercises; the other two pass {} and so get an empty exercise list.
QList<GrammarSection> clauses()
{
    return {
        {"定语从句 Relative Clauses",
         "定语从句修饰前面的名词或代词（先行词），由关系代词或关系副词引导，放在先行词之后。\n"
         "关系代词：who / whom 指人，which 指物，that 指人或物，whose 表示所属。\n"
         "关系副词：when 指时间，where 指地点，why 指原因。\n"
         "非限制性定语从句用逗号与主句隔开，只作补充说明，不能用 that 引导。",
         {
             {"The man who lives next door is a doctor.", "住在隔壁的那个人是医生。", "who 指人"},
             {"This is the book which I bought yesterday.", "这就是我昨天买的书。", "which 指物"},
             {"I know a girl whose father is a pilot.", "我认识一个女孩，她的父亲是飞行员。", "whose 表所属"},
             {"I still remember the day when we first met.", "我仍然记得我们第一次见面的那一天。", "when 指时间"},
             {"Beijing, which is the capital of China, has a long history.", "北京是中国的首都，有着悠久的历史。",
              "非限制性定语从句"},
         },
         {
             {"The girl ___ is singing on the stage is my sister.",
              {"which", "who", "whose", "where"},
              1,
              "先行词 the girl 指人，并且在从句中作主语，所以用 who。"},
             {"This is the village ___ I grew up.",
              {"which", "that", "where", "who"},
              2,
              "先行词 the village 表示地点；grow up 是不及物动词，后面不接宾语，"
              "所以从句缺的是地点状语，要用关系副词 where。"},
         }},
        {"名词性从句 Noun Clauses",
         "名词性从句在句中起名词的作用，包括主语从句、宾语从句、表语从句和同位语从句。\n"
         "常用连接词：that（本身没有意思），whether / if（是否），以及 what, who, when, where, why, how 等。\n"
         "名词性从句一律用陈述语序，即“连接词 + 主语 + 谓语”。",
         {
             {"What he said is true.", "他说的是真的。", "主语从句"},
             {"I don't know whether he will come.", "我不知道他是否会来。", "宾语从句"},
             {"The problem is that we don't have enough time.", "问题是我们没有足够的时间。", "表语从句"},
             {"The news that our team had won excited everyone.", "我们队获胜的消息让每个人都很兴奋。", "同位语从句"},
         },
         {}},
        {"状语从句 Adverbial Clauses",
         "状语从句在句中作状语，修饰主句的谓语或整个句子。\n"
         "按意义可分为时间、条件、原因、让步、目的、结果等类型。\n"
         "常用连接词：when, while, before, after（时间）；if, unless（条件）；because, since, as（原因）；"
         "although, even though（让步）；so that（目的）；so…that, such…that（结果）。\n"
         "注意：时间和条件状语从句中用一般现在时表示将来，即“主将从现”；although 和 but 不能同时使用。",
         {
             {"I will call you when I arrive in London.", "我到伦敦后会给你打电话。", "时间状语从句"},
             {"If it rains tomorrow, we will stay at home.", "如果明天下雨，我们就待在家里。", "条件状语从句"},
             {"She didn't go to school because she was ill.", "她没去上学，因为她病了。", "原因状语从句"},
             {"Although he is rich, he is not happy.", "虽然他很富有，但他并不快乐。", "让步状语从句"},
             {"Speak louder so that everyone can hear you.", "说大声点，好让大家都能听见。", "目的状语从句"},
             {"He was so tired that he fell asleep at once.", "他太累了，一躺下就睡着了。", "结果状语从句"},
         },
         {}},
    };
}

// Returns the two passive-voice lessons: forms of be plus past participle across tenses, and then
// verbs that do not take the passive. Neither section has exercises.
QList<GrammarSection> passive()
{
    // Numbered points such as 1. and 2. are plain text at the start of \n-separated lines; any
    // list layout comes from those breaks, not from separate fields.
    return {
        {"被动语态基本用法",
         "当不知道或不必说出动作的执行者，或者想强调动作的承受者时，常用被动语态。\n"
         "基本结构：be + 过去分词，时态由 be 的变化来体现。\n"
         "一般现在时 am / is / are done；一般过去时 was / were done；现在完成时 have / has been done；"
         "一般将来时 will be done；含情态动词时 can / must / should be done。\n"
         "需要说明动作的执行者时，用 by 引出。",
         {
             {"English is spoken in many countries.", "许多国家都说英语。", "一般现在时的被动"},
             {"The bridge was built in 1990.", "这座桥建于1990年。", "一般过去时的被动"},
             {"All the work has been finished.", "所有工作都已经完成了。", "现在完成时的被动"},
             {"The meeting will be held next Monday.", "会议将于下周一举行。", "一般将来时的被动"},
             {"This novel was written by Lu Xun.", "这部小说是鲁迅写的。", "by 引出动作执行者"},
         },
         {}},
        {"不用被动的情况",
         "以下情况一般不用被动语态：\n"
         "1. 不及物动词和不及物短语没有被动，如 happen, occur, take place, appear, belong to。\n"
         "2. 表示状态或关系的动词一般不用被动，如 have（拥有）, fit, suit, cost, lack。\n"
         "3. 有些动词用主动形式表达被动意义：sell, read, write, wash 等与 well, easily 连用时，"
         "以及感官系动词 look, sound, feel, taste, smell。",
         {
             {"The accident happened last night.", "事故发生在昨天晚上。", "不及物动词"},
             {"This book belongs to me.", "这本书是我的。", "belong to 没有被动"},
             {"This pen writes smoothly.", "这支笔写起来很流畅。", "主动表被动"},
             {"The cake tastes delicious.", "这蛋糕尝起来很美味。", "感官系动词"},
         },
         {}},
    };
}

// Returns the two subjunctive lessons, conditional sentences first and noun clauses second, both
// with examples and no exercises.
QList<GrammarSection> subjunctive()
{
    // Parentheses inside example sentences, as in (should), are part of the stored English text
    // and mark a word that may be left out.
    return {
        {"条件句中的虚拟语气",
         "虚拟条件句表示与事实相反或不太可能实现的假设。\n"
         "与现在事实相反：If + 主语 + 动词过去式（be 一般用 were），主语 + would / could / might + 动词原形。\n"
         "与过去事实相反：If + 主语 + had done，主语 + would / could / might + have done。\n"
         "与将来事实可能相反：If + 主语 + should do / were to do，主语 + would / could / might + 动词原形。\n"
         "条件句中有 were, had, should 时，可以省略 if，把它们提到主语前面。",
         {
             {"If I were you, I would accept the offer.", "如果我是你，我会接受这个提议。", "与现在事实相反"},
             {"If I had known the truth, I would have told you.", "如果我当时知道真相，早就告诉你了。",
              "与过去事实相反"},
             {"If it should rain tomorrow, the game would be put off.", "万一明天下雨，比赛就会推迟。",
              "与将来事实可能相反"},
             {"Had I studied harder, I would have passed the exam.", "要是我当初更努力学习，考试就及格了。",
              "省略 if 的倒装"},
         },
         {}},
        {"名词性从句中的虚拟语气",
         "表示建议、要求、命令的动词（suggest, insist, demand, order, request, require, recommend 等）"
         "后的宾语从句，谓语用“(should) + 动词原形”，should 可以省略。\n"
         "wish 后的宾语从句表示难以实现的愿望：对现在用过去式，对过去用 had done，"
         "对将来用 would / could + 动词原形。\n"
         "It is important / necessary / essential that… 句型中，从句同样用“(should) + 动词原形”。",
         {
             {"The doctor suggested that he (should) stop smoking.", "医生建议他戒烟。", "suggest 后的虚拟"},
             {"I wish I could fly like a bird.", "我希望我能像鸟一样飞翔。", "wish 后的虚拟"},
             {"It is necessary that everyone (should) be on time.", "每个人都必须准时。", "It is necessary that…"},
         },
         {}},
    };
}

// Returns the three non-finite verb lessons, infinitive, gerund and participle, each with four
// examples and no exercises.
QList<GrammarSection> nonfinite()
{
    // Each example's third value is a short Chinese label naming the use it shows, such as 作主语 for
    // a subject; within each section here the labels all differ.
    return {
        {"不定式 Infinitive",
         "不定式的基本形式是“to + 动词原形”，在句中可作主语、宾语、表语、定语、状语和宾语补足语。\n"
         "常接不定式作宾语的动词：want, hope, decide, plan, agree, refuse, manage 等。\n"
         "作目的状语时，可以用 in order to 或 so as to 加强语气。\n"
         "在 make, let, have 和感官动词 see, hear, watch 后作宾语补足语时，不定式省略 to。",
         {
             {"To learn a foreign language is not easy.", "学一门外语并不容易。", "作主语"},
             {"She decided to study abroad.", "她决定出国留学。", "作宾语"},
             {"I have a lot of work to do.", "我有很多工作要做。", "作定语"},
             {"He got up early to catch the first bus.", "他早早起床去赶头班车。", "作目的状语"},
         },
         {}},
        {"动名词 Gerund",
         "动名词由“动词 + -ing”构成，具有名词的性质，可作主语、宾语、表语和定语。\n"
         "只能接动名词作宾语的动词：enjoy, finish, mind, avoid, practise, suggest, consider, keep 等。\n"
         "介词后面的动词要用动名词，如 be good at doing, look forward to doing（这里的 to 是介词）。\n"
         "remember, forget, stop 后接不定式和动名词意思不同：remember doing 记得做过，remember to do 记得要去做。",
         {
             {"Swimming is good for your health.", "游泳对健康有益。", "作主语"},
             {"I enjoy listening to music.", "我喜欢听音乐。", "作宾语"},
             {"She is good at drawing.", "她擅长画画。", "介词后用动名词"},
             {"I look forward to hearing from you.", "我期待收到你的来信。", "to 是介词"},
         },
         {}},
        {"分词 Participle",
         "分词包括现在分词（doing）和过去分词（done），可作定语、表语、状语和宾语补足语。\n"
         "现在分词表示主动或正在进行，过去分词表示被动或已经完成。\n"
         "分词作状语时，它的逻辑主语必须与句子的主语一致；分词有自己的主语时，构成独立主格结构。\n"
         "描述人的感受常用过去分词（excited, interested），描述事物的特点常用现在分词（exciting, interesting）。",
         {
             {"The boy standing by the window is my cousin.", "站在窗边的那个男孩是我表弟。", "现在分词作定语"},
             {"This is a book written by a young writer.", "这是一本由年轻作家写的书。", "过去分词作定语"},
             {"Seeing his mother, the child ran over happily.", "看到妈妈，孩子高兴地跑了过去。", "分词作状语"},
             {"The work done, we went home.", "工作做完了，我们就回家了。", "独立主格"},
         },
         {}},
    };
}

// Returns two lessons, partial inversion and the emphatic It is … that pattern, both with examples
// only.
QList<GrammarSection> inversion()
{
    // The explanation ends its first line with a sentence of its own, Here comes the bus., so
    // English samples can also appear inside explanation text and not only in the example list.
    return {
        {"部分倒装",
         "部分倒装是把助动词、情态动词或 be 动词放到主语前面，谓语的其余部分仍在主语之后；"
         "完全倒装则把整个谓语放到主语前面，如 Here comes the bus.\n"
         "常见的部分倒装：\n"
         "1. 否定词或半否定词位于句首，如 never, seldom, hardly, little, not until, no sooner…than。\n"
         "2. “only + 状语”位于句首。\n"
         "3. so / neither / nor 位于句首，表示“也（不）”。",
         {
             {"Never have I seen such a beautiful sunset.", "我从未见过如此美丽的日落。", "否定词位于句首"},
             {"Only in this way can we solve the problem.", "只有用这种方法，我们才能解决这个问题。",
              "only + 状语位于句首"},
             {"Not until midnight did he finish his work.", "直到半夜他才完成工作。", "not until 位于句首"},
             {"She likes music, and so do I.", "她喜欢音乐，我也喜欢。", "so 表示“也”"},
             {"Hardly had I got home when it began to rain.", "我刚到家就下起雨来。", "hardly…when"},
         },
         {}},
        {"强调句型",
         "强调句型的结构是“It is / was + 被强调部分 + that / who + 句子其余部分”。\n"
         "可以强调主语、宾语和状语，被强调部分指人时也可以用 who。\n"
         "判断方法：去掉 It is / was 和 that 后，句子仍然完整通顺，就是强调句。\n"
         "强调谓语动词时不用这个句型，而是在动词原形前加 do / does / did，如 I do love you.",
         {
             {"It was Tom who broke the window.", "打破窗户的正是汤姆。", "强调主语"},
             {"It was in 2008 that the Olympic Games were held in Beijing.", "北京正是在2008年举办了奥运会。",
              "强调时间状语"},
             {"He did tell me the news.", "他确实告诉过我这个消息。", "强调谓语"},
         },
         {}},
    };
}

// Returns one lesson on subject–verb agreement, with its three principles numbered in the
// explanation and five examples whose labels name the principle each one uses.
QList<GrammarSection> agreement()
{
    // The two family examples use the same subject with is and are; only their labels, 意义一致（整体）
    // and 意义一致（成员）, carry the difference.
    return {
        {"主谓一致的三大原则",
         "主谓一致指谓语动词在人称和数上与主语保持一致，遵循三条原则：\n"
         "1. 语法一致：主语形式上是单数，谓语用单数；形式上是复数，谓语用复数。\n"
         "2. 意义一致：按主语表达的意思决定单复数。family, team 指整体时用单数，指其中的成员时用复数；"
         "表示时间、金钱、距离的复数名词作为一个整体时用单数。\n"
         "3. 就近一致：由 either…or, neither…nor, not only…but also 连接主语，或在 there be 句型中，"
         "谓语与离它最近的主语保持一致。",
         {
             {"Each of the students has a dictionary.", "每个学生都有一本词典。", "语法一致"},
             {"My family is a big one.", "我家是个大家庭。", "意义一致（整体）"},
             {"My family are all music lovers.", "我的家人都是音乐爱好者。", "意义一致（成员）"},
             {"Ten years is a long time.", "十年是一段很长的时间。", "时间作为整体"},
             {"Neither you nor he is right.", "你和他都不对。", "就近一致"},
         },
         {}},
    };
}

// Returns two article lessons: the general rules, and fixed phrases whose meaning changes with or
// without an article. Each has six examples and no exercises.
QList<GrammarSection> articles()
{
    // Some English examples hold two sentences in one string, such as the cat example, so a single
    // example is not always a single sentence.
    return {
        {"冠词用法详解",
         "不定冠词 a / an 用在泛指的、第一次提到的单数可数名词前，表示“一个”或“某一类”；"
         "a 用在辅音音素前，an 用在元音音素前，看读音而不是看字母（an hour, a university）。\n"
         "定冠词 the 表示特指：上文提到过的、说话双方都知道的、世界上独一无二的事物，以及序数词和形容词最高级前。\n"
         "零冠词：泛指的复数名词和不可数名词前，三餐、球类运动、学科以及星期、月份前一般不用冠词。",
         {
             {"I saw a cat in the garden. The cat was black.", "我在花园里看到一只猫，那只猫是黑色的。",
              "初次提到与再次提到"},
             {"He is an honest man.", "他是个诚实的人。", "an 用在元音音素前"},
             {"The moon goes around the earth.", "月亮绕着地球转。", "独一无二的事物"},
             {"She is the tallest girl in our class.", "她是我们班最高的女孩。", "最高级前用 the"},
             {"We have lunch at twelve.", "我们十二点吃午饭。", "三餐前不用冠词"},
             {"He plays basketball, and his sister plays the piano.", "他打篮球，他妹妹弹钢琴。",
              "球类不用冠词，乐器用 the"},
         },
         {}},
        {"常见冠词短语",
         "有些短语有没有冠词，意思大不一样，要整体记忆：\n"
         "in hospital（住院，英式用法）与 in the hospital（在医院里）；go to school（去上学）与 go to the school"
         "（到那所学校去，不一定是去上学）；in front of（在…的前面，在外部）与 in the front of（在…的前部，在内部）。\n"
         "还有许多固定搭配，如 by the way, in a hurry, at once, have a good time。",
         {
             {"He has been in hospital for a week.", "他已经住院一个星期了。", "in hospital 住院"},
             {"There is a tree in front of the house.", "房子前面有一棵树。", "in front of 外部前面"},
             {"The driver sits in the front of the bus.", "司机坐在公交车的前部。", "in the front of 内部前部"},
             {"By the way, have you seen my keys?", "顺便问一下，你看到我的钥匙了吗？", "by the way"},
             {"She left in a hurry.", "她匆匆忙忙地走了。", "in a hurry"},
             {"We had a good time at the party.", "我们在聚会上玩得很开心。", "have a good time"},
         },
         {}},
    };
}

} // namespace

// Returns the eight grammar topics in display order. Each topic is filled positionally with an
// ASCII key, a Chinese title, a subtitle and its sections, and each key matches the name of the
// builder that supplies its sections.
const QList<GrammarTopic> &grammarTopics()
{
    // The tenses' subtitle counts the lessons the topic holds.
    static const QList<GrammarSection> tenseSections = tenses();
    // tenseSections is declared first so that it is initialized before topics, because
    // function-local statics are initialized in the order control reaches them and topics reads it
    // for both the count and the content. QString::arg replaces %1 with the count, so six sections
    // give "6节常用时态 · 核心用法 · 易混辨析". The other builders are called inline here, once, during this
    // initialization.
    static const QList<GrammarTopic> topics{
        {"tenses", "英语时态", QStringLiteral("%1节常用时态 · 核心用法 · 易混辨析").arg(tenseSections.size()),
         tenseSections},
        {"clauses", "三大从句", "名词性从句 · 定语从句 · 状语从句", clauses()},
        {"passive", "被动语态", "各种时态的被动 · 主动表被动 · 特殊结构", passive()},
        {"subjunctive", "虚拟语气", "条件虚拟 · 名词从句虚拟 · 特殊句型", subjunctive()},
        {"nonfinite", "非谓语动词", "不定式 · 动名词 · 分词 · 独立主格", nonfinite()},
        {"inversion", "倒装与强调", "完全倒装 · 部分倒装 · 强调句型", inversion()},
        {"agreement", "主谓一致", "语法一致 · 意义一致 · 就近一致", agreement()},
        {"articles", "冠词", "定冠词 · 不定冠词 · 零冠词", articles()},
    };
    // Returns the shared static by const reference. It lives until the program exits, so callers
    // may keep the reference but cannot change the topics, and only the first call pays for
    // building every section.
    return topics;
}
