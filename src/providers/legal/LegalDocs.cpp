/*
 * Holds the texts of the user agreement and the privacy policy and prepares them for display.
 * bodyWithContact() fills in the support mailbox, or, when there is none, rewrites the text to
 * point to the feedback box; readingText() folds indented continuation lines into the line they
 * continue. contactEmail() and userServerHost() read the preferences and give a value only when
 * the preferences are open and the stored value passes their checks. byId() looks documents up in
 * kLegalDocs.
 */
#include "providers/legal/LegalDocs.h"

#include "core/Preferences.h"
#include "services/ApiConfig.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Lines that begin with three spaces continue the line before, and readingText joins them; the
// last line ends in the {support_email} placeholder.
const QString kUserAgreement = QStringLiteral("一、协议的成立与接受\n"
                                              "本协议是你与岚序科技之间就使用岚序单词软件及其相关服务所订立的协议。\n"
                                              "你下载、安装、启动或使用本软件，即表示你已阅读并接受本协议的全部内容。\n"
                                              "如果你不同意本协议的任何内容，请停止使用并卸载本软件。\n"
                                              "\n"
                                              "二、服务内容\n"
                                              "岚序单词为你提供以下服务：\n"
                                              "1. 单词学习：浏览词书、制定学习计划、复习、测验和单词发音；\n"
                                              "2. 辅助学习：美剧俚语、词根词缀、语法、长难句和国外文化知识等内容；\n"
                                              "3. 拍照识物：识别你拍摄或选择的图片中的物体，并给出它们的英文名称，\n"
                                              "   需要联网；\n"
                                              "4. 云同步：在登录同一账号的设备之间同步学习进度，需要联网；\n"
                                              "5. 我们不时新增或调整的其他功能。\n"
                                              "\n"
                                              "三、账号与设备\n"
                                              "你可以使用手机号和短信验证码、用户名和密码，或通过 QQ 授权登录。\n"
                                              "你应妥善保管自己的账号和密码，并对账号下的行为负责。\n"
                                              "账号不得出借、转让或出售给他人；因此产生的纠纷由你自行承担。\n"
                                              "\n"
                                              "四、用户行为规范\n"
                                              "使用本软件时，你不得：\n"
                                              "1. 对本软件进行反向工程、反编译或修改；\n"
                                              "2. 复制、抓取、批量导出或转售本软件的词书数据、音频或题库；\n"
                                              "3. 使用插件或脚本批量注册账号，或恶意调用本服务的接口；\n"
                                              "4. 利用本软件从事违法活动或损害他人的合法权益。\n"
                                              "\n"
                                              "五、知识产权\n"
                                              "本软件的相关权利归其运营方岚序科技所有。\n"
                                              "词表的编排、释义、例句、音频以及界面设计受法律保护。\n"
                                              "单词本身和各类考试大纲词表属于公共知识；\n"
                                              "本软件与任何考试的主办方均无关联。\n"
                                              "\n"
                                              "六、服务变更、中断与终止\n"
                                              "我们可能根据运营需要新增、调整或下线部分功能，并尽量提前告知。\n"
                                              "因不可抗力、网络故障或第三方服务（如登录、识别接口）造成的服务中断，\n"
                                              "   我们会尽力修复，但不对由此产生的间接损失承担责任。\n"
                                              "\n"
                                              "七、免责声明\n"
                                              "本软件是学习辅助工具，不承诺任何考试成绩或学习效果。\n"
                                              "释义、例句或音频如有错误或遗漏，欢迎通过“意见箱”反馈，我们会陆续修正。\n"
                                              "因违反本协议或不当使用本软件造成的损失，由你自行承担。\n"
                                              "\n"
                                              "八、协议的修改\n"
                                              "本协议更新后将在本页面公布。\n"
                                              "你在更新后继续使用本软件，即表示接受更新后的协议。\n"
                                              "\n"
                                              "九、联系方式\n"
                                              "邮箱：{support_email}\n");

// Has no mailbox line; without a mailbox, bodyWithContact still rewrites its "通过官方邮箱" so that it
// names the feedback box.
const QString kPrivacyPolicy = QStringLiteral(
    "一、总则\n"
    "我们依照《中华人民共和国个人信息保护法》等法律法规处理你的个人信息。\n"
    "本政策说明我们收集哪些信息、如何使用这些信息，以及你享有哪些权利。\n"
    "\n"
    "二、我们收集的信息\n"
    "1. 账号信息：你登录时提供的手机号、用户名和昵称，或 QQ 授权登录返回的\n"
    "   用户标识、昵称和头像，用于创建账号并在应用内显示；\n"
    "2. 学习数据：学习进度、已掌握的单词、测验结果和使用时长，\n"
    "   用于学习统计，并在你登录后用于多设备同步；\n"
    "3. 使用情况：应用启动时发送的使用记录（一个随机生成的安装标识、平台和\n"
    "   版本号）、检查更新时发送的版本号和平台，以及每日签到记录；\n"
    "4. 反馈信息：你通过“意见箱”提交的内容和自愿留下的邮箱，用于回复你。\n"
    "\n"
    "三、我们不会收集的信息\n"
    "1. 不读取你的通讯录、短信、通话记录或精确位置；\n"
    "2. 除你为拍照识物主动选择的图片外，不访问你的相册；\n"
    "3. 不在后台读取剪贴板，也不进行录音。\n"
    "\n"
    "四、拍照识物的图片处理（请重点阅读）\n"
    "你为识别而拍摄或选择的图片，如果你已在设置中填写了自己的 AI 服务密钥，\n"
    "   会直接发送给该 AI 服务；否则发送到我们的服务器，由服务器转交 AI 识别服务。\n"
    "图片仅用于本次识别，不用于训练模型，不会出售，也不会在服务器上长期保存。\n"
    "请避免拍摄含有身份证、银行卡或人脸的图片。\n"
    "\n"
    "五、信息的存储与安全\n"
    "1. 账号信息和同步的学习数据存储在我们的服务器上；\n"
    "2. 本机的单词数据库和设置保存在本应用的数据文件夹中；\n"
    "3. 登录凭证和你填写的 AI 服务密钥保存在系统钥匙串中，不写入设置文件；\n"
    "   系统钥匙串不可用时只保存在内存中，本次运行有效；\n"
    "4. 我们通过访问控制和加密传输（HTTPS）保护你的信息。\n"
    "   但请理解，任何网络都无法做到绝对安全。\n"
    "\n"
    "六、信息的共享\n"
    "我们不会向任何人提供你的个人信息，以下情况除外：\n"
    "1. 实现识别和登录所必需的服务提供方（AI 识别服务、QQ 开放平台）；\n"
    "2. 法律法规或有权机关依法要求时；\n"
    "3. 取得你的明确同意时。\n"
    "\n"
    "七、你的权利\n"
    "你可以随时在应用内查看和修改自己的学习数据，\n"
    "   也可以通过官方邮箱申请注销账号或删除数据。\n"
    "注销或删除后，我们会删除或匿名化你的数据，法律法规要求保留的除外。\n"
    "\n"
    "八、未成年人保护\n"
    "本软件面向一般用户。未满 14 周岁的儿童应在父母或其他监护人的陪同下\n"
    "   阅读本政策并使用本软件。\n"
    "我们不会主动收集儿童的个人信息；监护人如发现相关信息，可联系我们删除。\n"
    "\n"
    "九、政策的更新\n"
    "本政策更新后将在本页面公布；如有重大变更，我们会以显著方式提示你。\n");

} // namespace

// byId returns pointers into this global list, which stay valid for the program's lifetime.
const QList<LegalDoc> kLegalDocs{
    {QStringLiteral("user_agreement"), QStringLiteral("用户服务协议"), QStringLiteral("使用本软件前请阅读"),
     kUserAgreement},
    {QStringLiteral("privacy_policy"), QStringLiteral("隐私政策"), QStringLiteral("我们收集什么、不收集什么"),
     kPrivacyPolicy},
};

QString LegalDocs::bodyWithContact(const LegalDoc &doc, const std::optional<QString> &supportEmail)
{
    QString body = doc.body;
    // With an address, every occurrence of the marker is replaced and the rest of the body stays
    // unchanged.
    if (supportEmail)
        return body.replace(supportEmailMarker, *supportEmail);
    // Without a mailbox the feedback box is the way to reach us.
    body.replace(QStringLiteral("通过官方邮箱"), QStringLiteral("通过“意见箱”"));
    // The whole "邮箱：…" line goes, not only the address.
    QStringList lines = body.split(QLatin1Char('\n'));
    // Any line holding the marker is swapped whole for noMailboxLine; every other line, blank ones
    // included, is kept, so paragraph breaks survive.
    for (QString &line : lines) {
        if (line.contains(supportEmailMarker))
            line = noMailboxLine;
    }
    return lines.join(QLatin1Char('\n'));
}

QString LegalDocs::readingText(const QString &body)
{
    // A line starting with three spaces is a continuation; a line with fewer leading spaces stays
    // its own line.
    static const QString continuation = QStringLiteral("   ");
    // Only ASCII letters and digits count, so Chinese characters and punctuation never get a space
    // between them.
    const auto isLatin = [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); };
    QStringList lines;
    for (const QString &line : body.split(QLatin1Char('\n'))) {
        // A continuation that comes first, or right after a blank line, is kept as it stands,
        // indent included, rather than joined across a paragraph break.
        if (!line.startsWith(continuation) || lines.isEmpty() || lines.last().isEmpty()) {
            lines.append(line);
            continue;
        }
        const QString rest = line.trimmed();
        // e.g. "…AI 服务密钥，" followed by "   会直接发送…" joins with no space, because the comma is not
        // Latin.
        QString &joined = lines.last();
        // Chinese runs on without a blank; two English words keep one between them.
        if (!joined.isEmpty() && !rest.isEmpty() && isLatin(joined.back()) && isLatin(rest.front()))
            joined += QLatin1Char(' ');
        joined += rest;
    }
    // Splitting and joining on the same separator keeps a trailing newline: the empty last element
    // comes back as one.
    return lines.join(QLatin1Char('\n'));
}

bool LegalDocs::isDeliverableAddress(const QString &address)
{
    // Requires one @, no whitespace, and a host with at least one dot and a non-empty last label;
    // a host without a dot, or ending in a dot, fails.
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@([^@\\s]+\\.[^@\\s.]+)$"));
    const QRegularExpressionMatch match = shape.match(address);
    if (!match.hasMatch())
        return false;
    // Lower-cased so the suffix check ignores case.
    const QString host = match.captured(1).toLower();
    // Hosts under .invalid or .localhost are refused even when they match the shape.
    return !host.endsWith(QLatin1String(".invalid")) && !host.endsWith(QLatin1String(".localhost"));
}

std::optional<QString> LegalDocs::contactEmail()
{
    // Before the preferences are open there is nothing to read, so there is no contact.
    if (!Preferences::isOpen())
        return std::nullopt;
    // Trimmed first, so blanks around a stored address do not fail the check.
    const QString address = Preferences::instance().get(PrefKeys::supportEmail).trimmed();
    if (!isDeliverableAddress(address))
        return std::nullopt;
    return address;
}

std::optional<QString> LegalDocs::userServerHost()
{
    // Only an explicitly stored value counts; with no entry the host is never shown.
    if (!Preferences::isOpen() || !Preferences::instance().contains(PrefKeys::apiHost))
        return std::nullopt;
    const QString configured = Preferences::instance().get(PrefKeys::apiHost).trimmed();
    // Comparing with ApiConfig::host() shows whether the configured value was taken as the host.
    const QString host = ApiConfig::host();
    // A value that is no host name falls back to the placeholder: not shown.
    if (configured.isEmpty() || host != configured || host == PrefKeys::apiHost.defaultValue)
        return std::nullopt;
    return host;
}

const LegalDoc *LegalDocs::byId(const QString &id)
{
    // A linear scan of the two documents; an unknown id gives nullptr.
    for (const LegalDoc &doc : kLegalDocs) {
        if (doc.id == id)
            return &doc;
    }
    return nullptr;
}
