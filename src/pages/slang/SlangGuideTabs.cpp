/*
 * Builds the widget trees for the slang page's overview, relations, slang and quotes tabs out of
 * guide data. Each public builder first checks its input and, when there is nothing to show,
 * returns a centred icon-and-message pane instead. Otherwise it makes a named container with a
 * zero-margin vertical stack and fills that stack with cards. The overview and quote cards share
 * private helpers: guideCard makes the rounded card with its gradient badge and heading, bodyText
 * makes a selectable wrapping paragraph, and tag makes a rounded coloured label. Most colours are
 * given as scheme lookups, while tag colours are resolved once into a style sheet.
 */
#include "pages/slang/SlangGuideTabs.h"

#include "providers/slang/SlangGuideText.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/Card.h"
#include "widgets/CharacterRelationGraph.h"
#include "widgets/LessonKit.h"
#include "widgets/ReadableAccent.h"
#include "widgets/SlangCard.h"
#include "widgets/wordcard/FlowLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace SlangGuideTabs {

namespace {

// Zero margins, so each caller sets only the margins it needs; the layout is installed directly on
// `widget`.
QVBoxLayout *stack(QWidget *widget, int spacing)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// A raised guide card: an icon on its own small gradient badge and the
// heading, above `content` (laid out by the caller into the returned column).
QVBoxLayout *guideCard(const QString &objectName, const QString &icon, const QColor &from, const QColor &to,
                       const QString &heading, QWidget *parent, QWidget **card, QVBoxLayout **headingColumn = nullptr)
{
    // Returns the column, not the card, so callers can append content beneath the heading row. The
    // card comes back through `card`, which must be non-null because it is written
    // unconditionally.
    auto *box = new TintBox(parent);
    box->setObjectName(objectName);
    box->setFill(SchemeColors::cardFill());
    box->setBorder(SchemeColors::outlineVariant());
    box->setRadius(16);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *badge = new TintBox(box);
    badge->setGradient(from, to);
    badge->setRadius(10);
    badge->setFixedSize(34, 34);
    auto *badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(7, 7, 7, 7);
    // The 7 px margins around the 20 px glyph fill the 34 px badge exactly: 7 + 20 + 7 = 34.
    badgeLayout->addWidget(new IconGlyph(icon, SchemeColors::fixed(Qt::white), 20, badge));
    row->addWidget(badge, 0, Qt::AlignTop);
    auto *title = new SchemeLabel(heading, 17, QFont::Bold, box);
    title->setObjectName(objectName + QStringLiteral("Heading"));
    // The heading has its own column so that a caller asking for headingColumn can add lines under
    // the title, beside the badge rather than below the whole row.
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(2);
    titleColumn->addWidget(title);
    row->addLayout(titleColumn, 1);
    column->addLayout(row);
    *card = box;
    // headingColumn is optional. Of the cards built here, only summaryCard asks for it.
    if (headingColumn)
        *headingColumn = titleColumn;
    return column;
}

SchemeLabel *bodyText(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new SchemeLabel(text, 14, QFont::Normal, parent);
    label->setObjectName(objectName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A paragraph wraps in its card instead of running past the card's edge.
    label->setWordWrap(true);
    return label;
}

QWidget *summaryCard(const ShowOverview &overview, QWidget *parent)
{
    QWidget *card = nullptr;
    QVBoxLayout *heading = nullptr;
    QVBoxLayout *column = guideCard(QStringLiteral("summaryCard"), QStringLiteral("star"), AccentColors::periwinkle,
                                    AccentColors::plum, SlangGuideText::seasonLabel(overview.season), parent, &card,
                                    &heading);
    // Goes into the heading column, so this line sits under the season label next to the star
    // badge.
    auto *line = new SchemeLabel(SlangGuideText::overviewLine(overview), 13, QFont::Normal, card);
    line->setObjectName(QStringLiteral("summaryLine"));
    line->setColor(SchemeColors::onSurfaceVariant());
    heading->addWidget(line);
    // The summary is optional; an absent value and an empty string both skip the labelled
    // paragraph, leaving only the heading and the overview line.
    if (overview.summary && !overview.summary->isEmpty()) {
        auto *label = new SchemeLabel(QStringLiteral("剧情概述"), 13, QFont::DemiBold, card);
        label->setColor(SchemeColors::readableAccent(AppTheme::brand()));
        column->addWidget(label);
        column->addWidget(bodyText(*overview.summary, QStringLiteral("summaryText"), card));
    }
    return card;
}

QWidget *settingCard(const QString &setting, QWidget *parent)
{
    QWidget *card = nullptr;
    QVBoxLayout *column = guideCard(QStringLiteral("settingCard"), QStringLiteral("location_on"), AccentColors::emerald,
                                    AccentColors::deepEmerald, QStringLiteral("故事背景"), parent, &card);
    column->addWidget(bodyText(setting, QStringLiteral("settingText"), card));
    return card;
}

QWidget *castList(const QStringList &cast, QWidget *parent)
{
    QWidget *card = nullptr;
    QVBoxLayout *column = guideCard(QStringLiteral("castCard"), QStringLiteral("people"), AccentColors::pink,
                                    AccentColors::violet, QStringLiteral("主要角色"), parent, &card);
    // One row per cast entry, in list order; an empty list leaves the card with just its heading.
    for (const QString &entry : cast) {
        // castLine splits the entry into a name and a description; when the description is empty,
        // the row shows only the name.
        const SlangGuideText::CastLine line = SlangGuideText::castLine(entry);
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *marker = new TintBox(card);
        marker->setGradient(AccentColors::pink, AccentColors::violet);
        marker->setRadius(3);
        // A 6 × 18 gradient bar with a 3 px radius, top-aligned so it stays level with the name
        // when the description runs to more lines.
        marker->setFixedSize(6, 18);
        row->addWidget(marker, 0, Qt::AlignTop);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        auto *name = new SchemeLabel(line.name, 14, QFont::DemiBold, card);
        name->setObjectName(QStringLiteral("castName"));
        lines->addWidget(name);
        if (!line.description.isEmpty()) {
            auto *description = new SchemeLabel(line.description, 13, QFont::Normal, card);
            description->setObjectName(QStringLiteral("castDescription"));
            description->setColor(SchemeColors::onSurfaceVariant());
            lines->addWidget(description);
        }
        row->addLayout(lines, 1);
        column->addLayout(row);
    }
    return card;
}

QWidget *themesList(const QList<ShowTheme> &themes, QWidget *parent)
{
    QWidget *card = nullptr;
    QVBoxLayout *column = guideCard(QStringLiteral("themesCard"), QStringLiteral("lightbulb_outline"),
                                    AccentColors::amber, AccentColors::deepOrange, QStringLiteral("主题解析"), parent,
                                    &card);
    for (const ShowTheme &theme : themes) {
        auto *heading = new SchemeLabel(theme.theme, 15, QFont::DemiBold, card);
        heading->setObjectName(QStringLiteral("themeTitle"));
        // Chosen per scheme: a dark scheme gets the dark amber ink, and any other brightness gets
        // the light one.
        heading->setColor([](const ColorScheme &scheme) {
            return scheme.brightness == Brightness::Dark ? AccentColors::amberInkDark : AccentColors::amberInk;
        });
        column->addWidget(heading);
        auto *details = bodyText(theme.details, QStringLiteral("themeDetails"), card);
        details->setColor(SchemeColors::onSurfaceVariant());
        column->addWidget(details);
    }
    return card;
}

QLabel *tag(const QString &text, const QColor &base, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // Plain text format, so tag text is never interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    // Colours are resolved once from `parent` and `base` and written into the style sheet as
    // #AARRGGBB, so their alpha survives in the string.
    const TagColors colors = AppColors::tag(parent, base);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 2px 8px;"
                                        " font-size: 12px; font-weight: 600; }")
                             .arg(colors.background.name(QColor::HexArgb), colors.text.name(QColor::HexArgb)));
    return label;
}

QWidget *quoteCard(const ShowQuote &quote, QWidget *parent)
{
    auto *card = new TintBox(parent);
    card->setObjectName(QStringLiteral("quoteCard"));
    card->setFill(SchemeColors::cardFill());
    card->setBorder(SchemeColors::outlineVariant());
    card->setRadius(14);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);
    // The quote badge and its glyph use the orange tag pair, the same colours the quote's own tags
    // get further down.
    const TagColors orangeTag = AppColors::tag(parent, AccentColors::materialOrange);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *badge = new TintBox(card);
    badge->setFill(orangeTag.background);
    badge->setRadius(8);
    badge->setFixedSize(30, 30);
    auto *badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(6, 6, 6, 6);
    badgeLayout->addWidget(
        new IconGlyph(QStringLiteral("format_quote"), SchemeColors::fixed(orangeTag.text), 18, badge));
    top->addWidget(badge, 0, Qt::AlignTop);
    auto *english = new SchemeLabel(quote.textEn, 15, QFont::DemiBold, card);
    english->setObjectName(QStringLiteral("quoteEnglish"));
    QFont italic = english->font();
    italic.setItalic(true);
    english->setFont(italic);
    english->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(english, 1);
    column->addLayout(top);

    // The lines below line up with the English text.
    auto *indented = new QVBoxLayout;
    // 40 is the 30 px badge plus the row's 10 px spacing.
    indented->setContentsMargins(40, 0, 0, 0);
    indented->setSpacing(8);
    auto *chinese = bodyText(quote.textCn, QStringLiteral("quoteChinese"), card);
    chinese->setColor(SchemeColors::onSurfaceVariant());
    indented->addWidget(chinese);

    auto *speakerRow = new QHBoxLayout;
    speakerRow->setSpacing(4);
    speakerRow->addWidget(new IconGlyph(QStringLiteral("person"), SchemeColors::onSurfaceVariant(), 16, card));
    auto *speaker = new SchemeLabel(quote.speaker, 13, QFont::DemiBold, card);
    speaker->setObjectName(QStringLiteral("quoteSpeaker"));
    // Speaker and listener names do not wrap, so each stays on one line beside its icon.
    speaker->setWordWrap(false);
    speakerRow->addWidget(speaker);
    // The arrow and the listener appear only for a present, non-empty listener.
    if (quote.listener && !quote.listener->isEmpty()) {
        speakerRow->addWidget(
            new IconGlyph(QStringLiteral("arrow_forward"), SchemeColors::onSurfaceVariant(), 14, card));
        auto *listener = new SchemeLabel(*quote.listener, 13, QFont::Normal, card);
        listener->setObjectName(QStringLiteral("quoteListener"));
        listener->setWordWrap(false);
        speakerRow->addWidget(listener);
    }
    // The stretch pushes the episode tag to the right end of the speaker row.
    speakerRow->addStretch(1);
    speakerRow->addWidget(tag(SlangGuideText::episodeLabel(quote.episode), AccentColors::slateIndigo,
                              QStringLiteral("quoteEpisode"), card));
    indented->addLayout(speakerRow);

    // The context box is added only for a present, non-empty context.
    if (quote.context && !quote.context->isEmpty()) {
        auto *box = new TintBox(card);
        box->setObjectName(QStringLiteral("quoteContext"));
        box->setFill([](const ColorScheme &scheme) { return scheme.surfaceContainerHighest; });
        box->setRadius(8);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(8, 6, 8, 6);
        row->setSpacing(6);
        row->addWidget(new IconGlyph(QStringLiteral("movie"), SchemeColors::onSurfaceVariant(), 14, box), 0,
                       Qt::AlignTop);
        auto *text = new SchemeLabel(*quote.context, 12, QFont::Normal, box);
        text->setColor(SchemeColors::onSurfaceVariant());
        row->addWidget(text, 1);
        indented->addWidget(box);
    }
    // The tag area is created only when the quote has tags, so an untagged quote adds no empty
    // widget to the column.
    if (!quote.tags.isEmpty()) {
        auto *tags = new QWidget(card);
        tags->setObjectName(QStringLiteral("quoteTags"));
        auto *flow = new FlowLayout(tags, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &text : quote.tags)
            flow->addWidget(tag(text, AccentColors::materialOrange, QStringLiteral("quoteTag"), tags));
        indented->addWidget(tags);
    }
    column->addLayout(indented);
    return card;
}

// Makes only a named container; callers install its layout through stack.
QWidget *list(const QString &objectName, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(objectName);
    return widget;
}

} // namespace

// Stretches above and below centre the 56 px icon and the message vertically in whatever height
// the pane gets. The message label's object name is the pane's name with "Text" appended.
QWidget *centredNote(const QString &icon, const QString &text, const QString &objectName, QWidget *parent)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(objectName);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(16, 40, 16, 40);
    column->setSpacing(10);
    column->addStretch(1);
    column->addWidget(new IconGlyph(icon, SchemeColors::onSurfaceVariant(), 56, pane), 0, Qt::AlignHCenter);
    auto *label = new SchemeLabel(text, 15, QFont::Normal, pane);
    label->setObjectName(objectName + QStringLiteral("Text"));
    label->setColor(SchemeColors::onSurfaceVariant());
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    return pane;
}

QWidget *overviewBody(const std::optional<ShowOverview> &overview, const QList<ShowTheme> &themes, QWidget *parent)
{
    // The empty note appears only when there is neither an overview nor any theme, so themes alone
    // still produce a body holding just the themes card.
    if (!overview && themes.isEmpty())
        return centredNote(QStringLiteral("info_outline"), QStringLiteral("暂无故事介绍"),
                           QStringLiteral("overviewEmpty"), parent);
    QWidget *body = list(QStringLiteral("overviewBody"), parent);
    QVBoxLayout *column = stack(body, 12);
    // Lined up with the page's cards, which keep their shadow margin.
    column->setContentsMargins(Card::margin, 4, Card::margin, 4);
    if (overview) {
        column->addWidget(summaryCard(*overview, body));
        // The setting and cast cards each need a present, non-empty value, while the summary card
        // is added for any overview.
        if (overview->setting && !overview->setting->isEmpty())
            column->addWidget(settingCard(*overview->setting, body));
        if (overview->mainCast && !overview->mainCast->isEmpty())
            column->addWidget(castList(*overview->mainCast, body));
    }
    if (!themes.isEmpty())
        column->addWidget(themesList(themes, body));
    return body;
}

QWidget *relationsView(const std::optional<CharacterRelationData> &relations, int height, QWidget *parent)
{
    // Both an absent relation set and one with no characters give the note.
    if (!relations || relations->characters.isEmpty())
        return centredNote(QStringLiteral("hub"), QStringLiteral("暂无角色关系数据"), QStringLiteral("relationsEmpty"),
                           parent);
    auto *box = list(QStringLiteral("relationsView"), parent);
    box->setFixedHeight(height);
    QVBoxLayout *column = stack(box, 0);
    // The graph gets the fixed `height` less the 4 px top and bottom margins; for a height of 400
    // it has 392 px.
    column->setContentsMargins(Card::margin, 4, Card::margin, 4);
    column->addWidget(new CharacterRelationGraph(*relations, box));
    return box;
}

QWidget *slangView(const QList<Slang> &slangs, QWidget *parent)
{
    if (slangs.isEmpty())
        return centredNote(QStringLiteral("search_off"), QStringLiteral("当前集数暂无俚语"),
                           QStringLiteral("slangEmpty"), parent);
    QWidget *body = list(QStringLiteral("slangView"), parent);
    // Slang cards are 4 px apart with no side margin here, unlike the overview and quote views,
    // which pad by Card::margin.
    QVBoxLayout *column = stack(body, 4);
    for (const Slang &slang : slangs)
        column->addWidget(new SlangCard(slang, body));
    return body;
}

QWidget *seasonWithoutSlang(QWidget *parent)
{
    // Its icon, text and object name differ from slangView's empty note, so the two empty cases
    // stay distinguishable.
    return centredNote(QStringLiteral("library_books"), QStringLiteral("本季暂无俚语条目"),
                       QStringLiteral("seasonSlangEmpty"), parent);
}

QWidget *quotesView(const QList<ShowQuote> &quotes, QWidget *parent)
{
    if (quotes.isEmpty())
        return centredNote(QStringLiteral("format_quote"), QStringLiteral("暂无金句数据"),
                           QStringLiteral("quotesEmpty"), parent);
    QWidget *body = list(QStringLiteral("quotesView"), parent);
    QVBoxLayout *column = stack(body, 10);
    column->setContentsMargins(Card::margin, 4, Card::margin, 4);
    // One quoteCard per quote in list order, spaced 10 px apart.
    for (const ShowQuote &quote : quotes)
        column->addWidget(quoteCard(quote, body));
    return body;
}

} // namespace SlangGuideTabs
