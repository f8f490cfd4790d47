/*
 * Provides the dialog for adding a long sentence and a static entry point that opens it.
 * AddSentencePrompt::ask first checks a process-wide handler and returns its answer if one is
 * installed. Otherwise it builds an AddSentenceDialog, runs it modally and returns the dialog's
 * input only when exec reports acceptance. Inside the dialog, the add button's click is rewired to
 * tryAccept. tryAccept stores the trimmed texts and accepts only when the sentence is not blank,
 * so a filled input() comes only from that path.
 */
#include "pages/longtexts/AddSentenceDialog.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/MaterialIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A function-local static, created on first use and empty until setHandler installs one; while it
// is empty, ask falls back to the real dialog.
AddSentencePrompt::Handler &handler()
{
    static AddSentencePrompt::Handler installed;
    return installed;
}

// Tab moves focus to the next field instead of inserting a tab character. The height fits exactly
// `lines` lines: with a line spacing of 17 and 5 lines, it is 17 × 5 + 28 = 113 px.
QPlainTextEdit *field(const QString &name, const QString &hint, int lines, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setTabChangesFocus(true);
    // Room for `lines` lines plus the field's padding.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 28);
    return edit;
}

} // namespace

AddSentenceDialog::AddSentenceDialog(QWidget *parent)
    : AppDialog(parent)
{
    setObjectName(QStringLiteral("addSentenceDialog"));
    setTitle(QStringLiteral("加入长难句"));
    // Colours here are fixed at construction. They are read from the parent's scheme when a parent
    // is given.
    const ColorScheme &scheme = AppTheme::schemeFor(parent ? parent : this);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *titleRow = new QHBoxLayout;
    auto *titleIcon = new QLabel(content);
    titleIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("text_fields"), AppTheme::brand(), 22));
    titleRow->addWidget(titleIcon);
    auto *titleText = new QLabel(QStringLiteral("加入长难句"), content);
    QFont titleFont = titleText->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    titleFont.setBold(true);
    titleText->setFont(titleFont);
    titleRow->addWidget(titleText, 1);
    column->addLayout(titleRow);
    column->addSpacing(4);

    column->addWidget(new QLabel(QStringLiteral("选择并编辑要记忆的句子："), content));
    m_sentence = field(QStringLiteral("sentenceField"), QStringLiteral("在此粘贴或编辑句子"), 5, content);
    column->addWidget(m_sentence);
    column->addWidget(new QLabel(QStringLiteral("中文翻译（可选）："), content));
    m_translation = field(QStringLiteral("translationField"), QStringLiteral("输入中文翻译"), 3, content);
    column->addWidget(m_translation);

    auto *info = new QFrame(content);
    info->setObjectName(QStringLiteral("addSentenceInfo"));
    const TagColors blue = AppColors::tag(scheme, AccentColors::blue);
    // The object-name selector confines the blue tag colours to this block and the labels inside
    // it.
    info->setStyleSheet(QStringLiteral("#addSentenceInfo { background: %1; border-radius: 10px; }"
                                       " #addSentenceInfo QLabel { color: %2; }")
                            .arg(blue.background.name(), blue.text.name()));
    auto *infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(12, 10, 12, 10);
    auto *infoIcon = new QLabel(info);
    infoIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("info_outline"), blue.text, 18));
    infoRow->addWidget(infoIcon, 0, Qt::AlignTop);
    auto *infoText = new QLabel(QStringLiteral("提示：在文章中使用长按选择文本，然后粘贴到此对话框。"), info);
    infoText->setWordWrap(true);
    infoRow->addWidget(infoText, 1);
    column->addWidget(info);
    addContent(content);
    // The row above carries the title with its icon.
    setTitle(QString());
    // The window title stays set even though the in-dialog title is cleared.
    setWindowTitle(QStringLiteral("加入长难句"));

    // Cancel rejects directly. Add is registered as accepting, but its click is rewired below.
    AppDialog::addButton(QStringLiteral("取消"), QDialog::Rejected, QStringLiteral("flat"));
    m_add = AppDialog::addButton(QStringLiteral("加入"), QDialog::Accepted, QString());
    m_add->setObjectName(QStringLiteral("addSentenceButton"));
    m_add->setIcon(MaterialIcons::icon(QStringLiteral("add"), scheme.onPrimary));
    // "加入" closes the dialog only with a sentence in it.
    disconnect(m_add, &QPushButton::clicked, this, nullptr);
    connect(m_add, &QPushButton::clicked, this, &AddSentenceDialog::tryAccept);
    // The sentence field has focus when the dialog opens, so the learner can paste at once.
    m_sentence->setFocus();
}

// A sentence of only whitespace leaves the dialog open with no input stored. The translation may
// end up empty. For example, "  Hello.\n" is stored as "Hello.".
void AddSentenceDialog::tryAccept()
{
    const QString sentence = m_sentence->toPlainText().trimmed();
    if (sentence.isEmpty())
        return;
    m_input = AddSentenceInput{sentence, m_translation->toPlainText().trimmed()};
    accept();
}

std::optional<AddSentenceInput> AddSentencePrompt::ask(QWidget *parent)
{
    // An installed handler answers instead of a dialog, with the same parent.
    if (handler())
        return handler()(parent);
    // The dialog is parented to the caller's top-level window. The QPointer goes null if the
    // dialog is destroyed during exec, so the `&& dialog` check avoids reading a deleted object,
    // and deleting the null pointer then does nothing.
    const QPointer<AddSentenceDialog> dialog = new AddSentenceDialog(parent ? parent->window() : nullptr);
    std::optional<AddSentenceInput> input;
    if (dialog->exec() == QDialog::Accepted && dialog)
        input = dialog->input();
    delete dialog.data();
    return input;
}

// Replaces the stored handler; passing an empty one makes ask open the dialog again.
void AddSentencePrompt::setHandler(Handler installed)
{
    handler() = std::move(installed);
}
