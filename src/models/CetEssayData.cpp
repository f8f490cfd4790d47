/*
 * Holds the fixed content of the exam essay page as plain char tables in an anonymous namespace
 * and turns each table into a Qt list on demand. highScoreWords, transitionWords and essays each
 * build their list through build on the first call and keep it in a function-local static, so
 * later calls return the same object and the returned references stay valid for the rest of the
 * program. The remaining functions read those lists to filter, group or label them; none of them
 * modifies the tables, and essayCategories and transitionSections return fresh lists on every
 * call.
 */
#include "models/CetEssayData.h"

// Texts written for this app.
namespace {

// One row of kWords; the four pointers map in order onto HighScoreWord's word, meaning, replaces
// and example, and each is decoded as UTF-8 when converted.
struct WordRow
{
    const char *word;
    const char *meaning;
    const char *replaces;
    const char *example;
};

// Rows sharing a `replaces` value sit next to each other, and that order decides both the group
// order vocabularyGroups reports and the order within each group in wordsFor. A new row for an
// existing plain word belongs beside its group to keep highScoreWords grouped; a new `replaces`
// value creates a new group with no other change.
const WordRow kWords[] = {
    {"beneficial", "有益的", "good", "Reading is beneficial to our mental health."},
    {"advantageous", "有利的", "good", "Living near the campus is advantageous for students who study late."},
    {"favorable", "良好的；赞同的", "good", "The new policy has received a favorable response from parents."},
    {"rewarding", "有回报的；值得做的", "good",
     "Volunteering in the community turned out to be a rewarding experience."},
    {"crucial", "关键的", "important", "Sleep is crucial to memory and concentration."},
    {"significant", "重大的；显著的", "important",
     "Online shopping has brought significant changes to our daily lives."},
    {"essential", "必不可少的", "important", "Clear communication is essential in any team project."},
    {"indispensable", "不可或缺的", "important", "Smartphones have become an indispensable tool for college students."},
    {"vital", "至关重要的", "important", "Regular exercise plays a vital role in staying healthy."},
    {"numerous", "许多的", "many", "Numerous studies have shown the value of a balanced diet."},
    {"a multitude of", "大量的", "many", "The internet offers a multitude of learning resources."},
    {"an array of", "一系列的", "many", "The library provides an array of services for readers."},
    {"considerable", "相当多的", "many", "Learning a language takes a considerable amount of time."},
    {"extremely", "极其", "very", "The final exam was extremely difficult for most of us."},
    {"remarkably", "显著地；非常", "very", "The city has become remarkably cleaner in recent years."},
    {"exceedingly", "非常；极度地", "very", "It is exceedingly hard to find a quiet seat during exam week."},
    {"tremendously", "极大地", "very", "Her confidence grew tremendously after the speech contest."},
    {"I am convinced that...", "我坚信……", "I think", "I am convinced that hard work pays off in the end."},
    {"It is my firm belief that...", "我坚定地认为……", "I think",
     "It is my firm belief that every student should learn to cook."},
    {"From my perspective, ...", "在我看来，……", "I think",
     "From my perspective, part-time jobs teach lessons that classrooms cannot."},
    {"I maintain that...", "我坚持认为……", "I think", "I maintain that honesty is the basis of friendship."},
    {"due to the fact that", "由于……这一事实", "because",
     "The match was put off due to the fact that it rained all afternoon."},
    {"on account of", "因为；由于", "because", "Many flights were cancelled on account of the heavy fog."},
    {"owing to", "由于", "because", "Owing to careful planning, the event went smoothly."},
    {"nevertheless", "然而；不过", "but", "The task was hard; nevertheless, we finished it on time."},
    {"nonetheless", "尽管如此", "but", "The plan has some risks. Nonetheless, it is worth trying."},
    {"on the contrary", "相反", "but", "Failure is not the end; on the contrary, it can be a fresh start."},
    {"consequently", "因此；结果", "so", "He skipped breakfast every day and consequently felt tired in class."},
    {"accordingly", "因此；相应地", "so", "The weather changed quickly, and we adjusted our plans accordingly."},
    {"as a consequence", "结果", "so", "She practised every day; as a consequence, her spoken English improved."},
    {"it is advisable to", "明智的做法是……", "should", "It is advisable to review new words before going to bed."},
    {"it is imperative that", "必须……", "should", "It is imperative that we take action to reduce waste."},
    {"it is of great necessity to", "非常有必要……", "should",
     "It is of great necessity to protect the traditional culture of our hometown."},
};

// One row of kPhrases, mapped in order onto TransitionWord's phrase, meaning and section.
struct PhraseRow
{
    const char *phrase;
    const char *meaning;
    const char *section;
};

// Rows run through the six sections in the order transitionSections lists them, 8 opening rows,
// then 8, 7, 6, 5 and 8, which keeps the built list in section order. Each `section` value is one
// of those six strings, spelled identically; a phrase holding " / " offers two alternatives in one
// row.
const PhraseRow kPhrases[] = {
    {"It is widely acknowledged that...", "众所周知……", "开头"},
    {"Nowadays, it is common for... to...", "如今，……做……很常见", "开头"},
    {"With the rapid development of..., ...", "随着……的快速发展，……", "开头"},
    {"When it comes to..., opinions vary.", "说到……，人们看法不一。", "开头"},
    {"There is a growing concern about...", "人们越来越关注……", "开头"},
    {"Recently, the issue of... has aroused wide public concern.", "最近，……问题引起了公众的广泛关注。", "开头"},
    {"As the saying goes, ...", "俗话说，……", "开头"},
    {"The chart clearly shows that...", "图表清楚地表明……", "开头"},
    {"First and foremost, ...", "首先（也是最重要的），……", "递进"},
    {"In addition, ... / Moreover, ...", "此外，……", "递进"},
    {"Furthermore, ...", "而且，……", "递进"},
    {"What is more, ...", "更重要的是，……", "递进"},
    {"Not only... but also...", "不仅……而且……", "递进"},
    {"Besides, ...", "除此之外，……", "递进"},
    {"Last but not least, ...", "最后但同样重要的是，……", "递进"},
    {"To make matters worse, ...", "更糟糕的是，……", "递进"},
    {"However, ... / Nevertheless, ...", "然而，……", "转折"},
    {"On the other hand, ...", "另一方面，……", "转折"},
    {"Although..., ...", "尽管……，……", "转折"},
    {"In contrast, ...", "相比之下，……", "转折"},
    {"Despite the fact that..., ...", "尽管……这一事实，……", "转折"},
    {"While it is true that..., ...", "虽然……是事实，但……", "转折"},
    {"Even so, ...", "即便如此，……", "转折"},
    {"As a result, ... / Consequently, ...", "因此，……", "因果"},
    {"Because of this, ...", "正因如此，……", "因果"},
    {"This is mainly because...", "这主要是因为……", "因果"},
    {"There are several reasons for..., ...", "……有几个原因，……", "因果"},
    {"Therefore, ...", "所以，……", "因果"},
    {"It follows that...", "由此可见……", "因果"},
    {"For example, ... / For instance, ...", "例如，……", "举例"},
    {"Take... as an example, ...", "以……为例，……", "举例"},
    {"A case in point is...", "一个恰当的例子是……", "举例"},
    {"Such as...", "比如……", "举例"},
    {"To illustrate, ...", "举例说明，……", "举例"},
    {"In conclusion, ...", "总之，……", "结尾"},
    {"To sum up, ... / In summary, ...", "总而言之，……", "结尾"},
    {"All things considered, ...", "综上所述，……", "结尾"},
    {"Taking all these factors into account, ...", "考虑到所有这些因素，……", "结尾"},
    {"It is high time that we...", "现在是我们……的时候了", "结尾"},
    {"Only in this way can we...", "只有这样，我们才能……", "结尾"},
    {"From what has been discussed above, ...", "根据以上讨论，……", "结尾"},
    {"I firmly believe that...", "我坚信……", "结尾"},
};

// One row of kEssays; its field order differs from EssayArticle, which puts category last, so the
// conversion in essays() names each field rather than relying on position.
struct EssayRow
{
    const char *title;
    const char *category;
    const char *english;
    const char *chinese;
};

// Each `english` and `chinese` is a raw string literal, so its line breaks are kept verbatim and
// the blank lines between paragraphs survive into EssayArticle; the two texts of each row have the
// same number of paragraphs. Each `category` is one of the names essayCategories offers, and
// essaysFor matches bookmarks against `title` exactly, so a changed title no longer matches a
// bookmark stored under the old text.
const EssayRow kEssays[] = {
    {"On Online Learning 论在线学习", "议论文",
     R"(In recent years, online learning has moved from the edge of education to its centre. Students can now attend lectures and even take exams without leaving their rooms. Opinions vary, but in my view online learning is a valuable tool as long as it is used wisely.

To begin with, online learning offers remarkable flexibility. A student with a part-time job can watch a recorded lecture at night and replay the difficult parts. Moreover, it opens the door to resources once out of reach: courses from famous universities and materials in many languages are only a click away.

Nevertheless, online learning has obvious weaknesses. Sitting alone in front of a screen, many learners find it hard to stay focused, and messages from friends or short videos can easily steal their attention. In addition, the lack of face-to-face contact means fewer chances to ask questions, discuss ideas and build friendships, which are essential parts of college life.

Therefore, the key lies in how we use it. Students should set clear goals, make a fixed timetable and switch off distractions while studying. Schools, for their part, can combine online courses with classroom discussion so that each makes up for the weaknesses of the other.

In conclusion, online learning is neither a magic cure nor a threat. Used with self-discipline, it can make education more open and more efficient for all of us.)",
     R"(近年来，在线学习已从教育的边缘走向中心。学生如今足不出户就能听讲座，甚至参加考试。人们看法不一，但在我看来，只要使用得当，在线学习就是一种宝贵的工具。

首先，在线学习提供了极大的灵活性。一名做兼职的学生可以在晚上观看课程录像，并回放难懂的部分。此外，它打开了通向过去难以获得的资源的大门：名校的课程和多种语言的学习材料都近在咫尺。

然而，在线学习也有明显的不足。独自坐在屏幕前，许多学习者很难保持专注，朋友的消息或短视频很容易分散他们的注意力。此外，缺少面对面的交流意味着提问、讨论观点和建立友谊的机会更少，而这些都是大学生活的重要组成部分。

因此，关键在于我们如何使用它。学生应当设定明确的目标，制定固定的时间表，并在学习时远离干扰。学校则可以把在线课程与课堂讨论结合起来，使二者取长补短。

总之，在线学习既不是灵丹妙药，也不是洪水猛兽。只要我们自律地使用它，它就能让教育对每个人都更加开放、更加高效。)"},
    {"The Importance of Perseverance 坚持的重要性", "议论文",
     R"(Many people believe that talent is the key to success. However, when we look closely at those who have achieved something remarkable, we often find that perseverance, rather than talent alone, made the real difference.

First, perseverance turns small efforts into great results. Learning a foreign language is a good example. Memorising twenty new words a day may seem like very little, yet a learner who keeps doing it for a year will know more than seven thousand words. Progress that cannot be seen in a week becomes obvious over months.

Furthermore, perseverance helps us deal with failure. Nobody succeeds on the first try. A student who fails a driving test, a runner who loses a race or a researcher whose experiment goes wrong will only improve if they are willing to try again. Each failure, when we refuse to give up, teaches us something that success never could.

Moreover, perseverance builds character. When we keep our promises to ourselves, such as getting up early to exercise or finishing a book we have started, we gain confidence and self-respect. These qualities will support us in every area of life.

Of course, perseverance does not mean repeating the same mistake blindly. We should adjust our methods when necessary while holding on to our goals.

In short, talent may open the door, but only perseverance can carry us through it. Let us keep going, one step at a time.)",
     R"(许多人认为天赋是成功的钥匙。然而，当我们仔细观察那些取得非凡成就的人时，往往会发现真正起决定作用的是坚持，而不仅仅是天赋。

首先，坚持能把微小的努力变成巨大的成果。学习外语就是一个很好的例子。每天记二十个新单词看起来很少，但坚持一年的学习者就能掌握七千多个单词。一周内看不出的进步，几个月后就会变得显而易见。

其次，坚持帮助我们面对失败。没有人第一次尝试就能成功。驾照考试没通过的学生、比赛落败的跑者、实验出错的研究人员，只有愿意再试一次，才能进步。只要我们不放弃，每一次失败都能教会我们成功永远教不会的东西。

此外，坚持能塑造品格。当我们信守对自己的承诺，比如早起锻炼，或读完一本已经开始读的书，我们就会获得自信和自尊。这些品质将在生活的方方面面支持我们。

当然，坚持并不意味着盲目地重复同样的错误。我们应当在坚守目标的同时，在必要时调整自己的方法。

总之，天赋也许能为我们打开大门，但只有坚持才能带我们穿过它。让我们一步一个脚印，继续前行。)"},
    {"Is Technology Making Us Less Social? 科技让我们变得不那么社交了吗？", "议论文",
     R"(At a family dinner, it is no longer unusual to see every person looking at a phone instead of talking to one another. Such scenes lead many people to ask whether technology is making us less social. In my opinion, technology itself is not to blame; the way we use it is.

On the one hand, it is true that screens can push real conversation aside. Some young people spend hours scrolling through social media but feel lonely afterwards. Online "friends" may number in the hundreds, while close friends who would help in hard times become fewer. When we reply to messages during a conversation, we also tell the person in front of us that they are less important.

On the other hand, technology has created new ways to stay connected. Students who study far from home can see their parents on video calls every week. People with rare hobbies can find others who share their interests across the world. During difficult periods when people cannot meet in person, online tools keep friendships and teamwork alive.

The real question, therefore, is balance. We can set simple rules for ourselves, such as putting phones away at meals, meeting friends face to face regularly and using social media to arrange gatherings rather than replace them.

To sum up, technology can either separate us or bring us closer. If we use it with care, it will make our social lives richer rather than poorer.)",
     R"(在家庭聚餐时，每个人都低头看手机而不是彼此交谈，这样的场景已不再稀奇。这样的场景让许多人不禁要问：科技是否让我们变得不那么社交了？在我看来，科技本身并没有错，问题在于我们如何使用它。

一方面，屏幕确实会挤占真实的交流。一些年轻人花几个小时刷社交媒体，之后却感到孤独。网上的"好友"可能有成百上千，而在困难时会伸出援手的知心朋友却越来越少。当我们在谈话中回复消息时，也是在告诉面前的人：他们没那么重要。

另一方面，科技创造了保持联系的新方式。在远离家乡的地方求学的学生每周都能通过视频通话见到父母。有小众爱好的人可以在世界各地找到志同道合的人。在人们无法见面的困难时期，网络工具让友谊和团队合作得以延续。

因此，真正的问题在于平衡。我们可以为自己定下一些简单的规则，比如吃饭时收起手机、定期与朋友见面，以及用社交媒体来组织聚会而不是取代聚会。

总而言之，科技既可以让我们彼此疏远，也可以让我们更加亲近。只要谨慎使用，它就会让我们的社交生活更加丰富，而不是更加贫乏。)"},
    {"How to Manage Time Effectively 如何有效管理时间", "说明文",
     R"(Many students complain that a day never has enough hours. Classes, assignments, club activities and part-time jobs all compete for attention. In fact, the problem is often not a lack of time but a lack of planning. The following steps can help anyone manage time more effectively.

The first step is to know where your time goes. For one week, write down what you do every hour. Most people are surprised by how much time disappears into checking messages or watching short videos.

The second step is to set priorities. Not every task is equally important. A useful method is to divide tasks into four groups according to whether they are urgent and whether they are important. Important tasks deserve your best hours, while tasks that are neither urgent nor important can be dropped.

The third step is to make a realistic plan. Break large projects into smaller parts and give each part a deadline. A paper due in a month, for example, becomes much less frightening when it is divided into reading, outlining, writing and revising.

Finally, protect your focus. Turn off notifications while working and take short breaks between periods of concentrated work. Rest is not wasted time; it keeps the mind fresh.

In conclusion, time management is a skill that anyone can learn. With a clear record, sensible priorities and a realistic plan, we can get more done and still have time for what we enjoy.)",
     R"(许多学生抱怨一天的时间总是不够用。上课、作业、社团活动和兼职都在争夺他们的精力。事实上，问题往往不在于时间不够，而在于缺乏规划。以下几个步骤可以帮助每个人更有效地管理时间。

第一步是了解自己的时间花在了哪里。用一周时间记下自己每个小时在做什么。大多数人会惊讶地发现，大量时间都消耗在查看消息或刷短视频上。

第二步是分清主次。并非每项任务都同样重要。一个实用的方法是根据任务是否紧急、是否重要，把它们分成四类。重要的任务值得用你状态最好的时段去完成，而既不紧急也不重要的任务则可以舍弃。

第三步是制定切实可行的计划。把大项目拆分成小部分，并给每一部分设定截止日期。比如，一篇一个月后要交的论文，分成阅读、列提纲、写作和修改几个阶段之后，就不再那么令人生畏了。

最后，要保护好自己的专注力。工作时关闭通知，并在专注工作的间隙短暂休息。休息并不是浪费时间，它能让头脑保持清醒。

总之，时间管理是一项人人都能学会的技能。有了清楚的记录、合理的优先顺序和切实的计划，我们就能完成更多的事情，同时仍有时间做自己喜欢的事。)"},
    {"The Benefits of Reading 阅读的好处", "说明文",
     R"(In an age of short videos and instant messages, reading a whole book may seem old-fashioned. Yet reading remains one of the most effective ways to improve ourselves. Its benefits can be seen in at least three areas.

First, reading enlarges our knowledge. A good history book shows us how people lived centuries ago, while a popular science book explains the stars or the human brain in plain language. Through reading, we can learn from the best minds of every age without leaving our desks.

Second, reading improves our language and thinking. When we read carefully written sentences, we absorb new words, useful expressions and clear ways of organising ideas. This naturally makes our own speaking and writing better. At the same time, following a long argument or a complicated plot trains us to think logically and patiently.

Third, reading is good for our emotional health. A novel allows us to step into another person's life and understand feelings different from our own, which makes us more tolerant and kind. After a tiring day, half an hour with a book also calms the mind better than a phone.

To enjoy these benefits, we do not need to read a great deal at once. Setting aside twenty minutes a day, carrying a book on the bus or joining a reading club are simple habits that add up over time.

In short, reading feeds both the mind and the heart. It is a habit worth keeping for life.)",
     R"(在短视频和即时消息盛行的时代，读完一整本书似乎有些过时了。然而，阅读仍然是提升自我最有效的途径之一。它的好处至少体现在三个方面。

第一，阅读能扩大我们的知识面。一本好的历史书让我们看到几百年前人们的生活，一本科普读物则用浅显的语言讲解星空或人类的大脑。通过阅读，我们足不出户就能向各个时代最杰出的头脑学习。

第二，阅读能提高我们的语言和思维能力。当我们认真阅读精心写成的句子时，会吸收新的词汇、实用的表达和清晰的思路组织方式，这自然会让我们自己的口语和写作变得更好。同时，跟随一段长篇论证或一个复杂的情节，也能训练我们有逻辑、有耐心地思考。

第三，阅读有益于我们的情绪健康。小说让我们走进他人的生活，理解与自己不同的情感，从而变得更加宽容和友善。在疲惫的一天之后，读上半小时书也比看手机更能让内心平静下来。

要享受这些好处，我们并不需要一次读很多。每天留出二十分钟、在公交车上随身带一本书，或者加入读书会，这些简单的习惯日积月累就会见效。

总之，阅读既滋养头脑，也滋养心灵。这是一个值得终身保持的习惯。)"},
    {"A Letter of Application 求职申请信", "书信",
     R"(Dear Sir or Madam,

I am writing to apply for the position of part-time English assistant at your language training centre, which I saw advertised on our university website last week. I am a third-year student majoring in English at Riverside University, and I believe my background makes me a suitable candidate.

First, I have a solid command of English. I passed CET-6 with a high score last year and won second prize in the university's English speaking contest. I am confident that I can help students with pronunciation, grammar and everyday conversation.

Second, I have some teaching experience. For the past two summers, I volunteered at a village primary school, where I taught English to children aged eight to twelve. This experience taught me how to explain things patiently and make lessons lively with games and songs.

In addition, I am responsible and easy to work with. As the secretary of our class, I often organise activities and cooperate with people of different personalities. I am available every weekend and on Wednesday afternoons.

I have attached my CV and a copy of my certificates for your reference. I would be grateful for the opportunity of an interview, and I can be reached by phone or email at any time. Thank you for considering my application, and I look forward to hearing from you.

Yours sincerely,
Li Ming)",
     R"(尊敬的先生或女士：

我写信申请贵语言培训中心兼职英语助教一职，上周我在学校网站上看到了这则招聘启事。我是河畔大学英语专业的三年级学生，相信自己的背景使我成为这一职位的合适人选。

首先，我有扎实的英语功底。去年我以高分通过了大学英语六级考试，并在学校英语演讲比赛中获得二等奖。我有信心在发音、语法和日常会话方面为学员提供帮助。

其次，我有一定的教学经验。过去两个暑假，我在一所乡村小学做志愿者，为八到十二岁的孩子教英语。这段经历教会了我如何耐心地讲解，以及如何用游戏和歌曲让课堂变得生动。

此外，我做事负责，容易相处。作为班级的学习委员，我经常组织活动，并与性格各异的人合作。我每个周末和周三下午都有空。

随信附上我的简历和证书复印件，供您参考。如能获得面试机会，我将不胜感激。您可以随时通过电话或电子邮件与我联系。感谢您考虑我的申请，期待您的回复。

此致
敬礼！
李明)"},
    {"Changes in College Graduates' Career Choices 大学毕业生职业选择变化", "图表作文",
     R"(The bar chart shows how the career choices of college graduates in one city changed between 2015 and 2025. Over these ten years, the share of graduates who started work at large companies fell from about 55 percent to 38 percent. In contrast, the share choosing further study rose from 20 to 30 percent, and the share who started businesses or worked freely online more than doubled, reaching 15 percent.

Several factors may explain these changes. First of all, competition for jobs has become fiercer, so many graduates hope that a higher degree will give them an advantage. Secondly, the rapid growth of the internet has created new kinds of work, such as online design, video making and e-commerce, which allow young people to work flexibly and follow their interests. What is more, today's graduates value personal growth as much as a stable income.

In my opinion, this trend is generally positive, as it shows that young people have more choices and greater confidence. However, graduates should make decisions based on a clear understanding of their own strengths rather than simply following others. Further study is worthwhile only when it matches one's goals, and starting a business requires careful preparation.

All in all, the changing career choices reflect a changing society. With sound planning, graduates can find the path that suits them best.)",
     R"(这幅柱状图展示了某城市大学毕业生的职业选择在2015年至2025年间的变化。在这十年里，毕业后进入大公司工作的比例从约55%下降到38%。相比之下，选择继续深造的比例从20%上升到30%，而自主创业或在网上自由工作的比例增加了一倍多，达到15%。

有几个因素可以解释这些变化。首先，求职竞争愈发激烈，许多毕业生希望更高的学历能为自己带来优势。其次，互联网的快速发展创造了网络设计、视频制作和电子商务等新型工作，让年轻人能够灵活工作、追随自己的兴趣。更重要的是，如今的毕业生像看重稳定收入一样看重个人成长。

在我看来，这一趋势总体上是积极的，因为它说明年轻人拥有了更多选择和更强的自信。然而，毕业生应当在清楚了解自身优势的基础上做出决定，而不是随波逐流。只有符合自身目标时，继续深造才有价值；而创业则需要周密的准备。

总而言之，职业选择的变化折射出社会的变化。只要规划得当，毕业生就能找到最适合自己的道路。)"},
};

// Converts a fixed C array to a QList by calling `make` on each row in array order. Row and Record
// are given explicitly at each call, while N is deduced from the array reference, so the reserve
// is exact and adding rows to a table needs no count updated anywhere.
template <typename Row, typename Record, std::size_t N, typename Make>
QList<Record> build(const Row (&rows)[N], Make make)
{
    QList<Record> records;
    records.reserve(qsizetype(N));
    for (const Row &row : rows)
        records.append(make(row));
    return records;
}

} // namespace

namespace CetEssayData {

const QList<HighScoreWord> &highScoreWords()
{
    // Initialised once on the first call; C++ guarantees the initialisation runs exactly once even
    // if several threads call at the same time, and later calls skip it.
    static const QList<HighScoreWord> words = build<WordRow, HighScoreWord>(kWords, [](const WordRow &r) {
        // QString::fromUtf8 decodes each pointer's bytes as UTF-8 up to the terminating zero,
        // which is how the Chinese meanings become QStrings.
        return HighScoreWord{QString::fromUtf8(r.word), QString::fromUtf8(r.meaning), QString::fromUtf8(r.replaces),
                             QString::fromUtf8(r.example)};
    });
    return words;
}

const QList<TransitionWord> &transitionWords()
{
    // Same once-only static as highScoreWords; the list keeps the row order of kPhrases, so it
    // stays in section order.
    static const QList<TransitionWord> phrases = build<PhraseRow, TransitionWord>(kPhrases, [](const PhraseRow &r) {
        return TransitionWord{QString::fromUtf8(r.phrase), QString::fromUtf8(r.meaning), QString::fromUtf8(r.section)};
    });
    return phrases;
}

const QList<EssayArticle> &essays()
{
    static const QList<EssayArticle> articles = build<EssayRow, EssayArticle>(kEssays, [](const EssayRow &r) {
        // EssayRow stores category second while EssayArticle stores it last; writing these
        // arguments in EssayRow's order would put the category text into english and shift the
        // texts along.
        return EssayArticle{QString::fromUtf8(r.title), QString::fromUtf8(r.english), QString::fromUtf8(r.chinese),
                            QString::fromUtf8(r.category)};
    });
    return articles;
}

// Built fresh on each call. The first entry, 全部, is the value essaysFor treats as no filter; the
// others are compared exactly with each essay's category, and 应用文 matches no row in kEssays, so
// choosing it yields an empty list.
QStringList essayCategories()
{
    return {QStringLiteral("全部"),   QStringLiteral("议论文"),   QStringLiteral("说明文"),
            QStringLiteral("应用文"), QStringLiteral("图表作文"), QStringLiteral("书信")};
}

// Built fresh on each call; the strings equal the `section` values in kPhrases, in the order their
// rows appear.
QStringList transitionSections()
{
    return {QStringLiteral("开头"), QStringLiteral("递进"), QStringLiteral("转折"),
            QStringLiteral("因果"), QStringLiteral("举例"), QStringLiteral("结尾")};
}

// One loop over essays() sorts each passing essay into one of two buckets, then joins them; each
// bucket keeps list order, so the result is a stable partition. Example: category 议论文 with
// bookmarks holding only the perseverance title gives perseverance, then online learning, then
// technology. Bookmarks are compared with title exactly and case-sensitively; a bookmark naming no
// essay, or repeated, changes nothing, and an empty bookmark list returns the category's essays in
// list order.
QList<EssayArticle> essaysFor(const QString &category, const QStringList &bookmarks)
{
    QList<EssayArticle> marked;
    QList<EssayArticle> others;
    for (const EssayArticle &essay : essays()) {
        // 全部 skips the category test, so every essay passes; any other text keeps only exact
        // matches, and an unknown name keeps none.
        if (category != QStringLiteral("全部") && essay.category != category)
            continue;
        (bookmarks.contains(essay.title) ? marked : others).append(essay);
    }
    // The result is a new list; editing it leaves the static list behind essays() unchanged.
    return marked + others;
}

QStringList vocabularyGroups()
{
    QStringList groups;
    for (const HighScoreWord &word : highScoreWords())
        if (!groups.contains(word.replaces))
            groups.append(word.replaces);
    return groups;
}

// Example: wordsFor("good") returns beneficial, advantageous, favorable and rewarding;
// wordsFor("全部") or wordsFor("") returns all 33 words, because neither is a group.
QList<HighScoreWord> wordsFor(const QString &group)
{
    // The group list is rebuilt on each call; an unknown name falls back to the whole list rather
    // than an empty one, which is how 全部 works without a special case.
    if (!vocabularyGroups().contains(group))
        return highScoreWords();
    QList<HighScoreWord> words;
    for (const HighScoreWord &word : highScoreWords())
        if (word.replaces == group)
            words.append(word);
    return words;
}

QString spokenPart(const QString &phrase)
{
    // Cuts at the first comma only. Example: "From my perspective, ..." gives "From my
    // perspective", "In addition, ... / Moreover, ..." gives "In addition", and "It is widely
    // acknowledged that..." has no comma and comes back whole, dots included.
    const qsizetype comma = phrase.indexOf(u',');
    // indexOf returns -1 when there is no comma, so the negative test keeps the whole phrase; a
    // phrase starting with a comma would give an empty string.
    return comma < 0 ? phrase : phrase.left(comma);
}

QString replacesLabel(const QString &group)
{
    return QStringLiteral("代替 \"") + group + u'"';
}

} // namespace CetEssayData
