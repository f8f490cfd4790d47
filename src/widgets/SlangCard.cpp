#include "widgets/SlangCard.h"

#include "theme/AppTheme.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString showLine(const Slang &slang)
{
    QString line = slang.showName;
    if (slang.season > 0 || slang.episode > 0)
        line += QStringLiteral(" · S%1E%2")
                    .arg(slang.season, 2, 10, QLatin1Char('0'))
                    .arg(slang.episode, 2, 10, QLatin1Char('0'));
    return line;
}

} // namespace

SlangCard::SlangCard(const Slang &slang, QWidget *parent)
    : Card(parent)
    , m_slang(slang)
{
    setObjectName(QStringLiteral("slangCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Card::margin + 14, Card::margin + 10, Card::margin + 14, Card::margin + 10);
    column->setSpacing(4);

    m_phrase = new QLabel(slang.phrase, this);
    m_phrase->setObjectName(QStringLiteral("slangPhrase"));
    m_phrase->setWordWrap(true);
    QFont phraseFont = m_phrase->font();
    phraseFont.setPixelSize(16);
    phraseFont.setBold(true);
    m_phrase->setFont(phraseFont);
    column->addWidget(m_phrase);

    m_meaning = new QLabel(slang.meaning, this);
    m_meaning->setObjectName(QStringLiteral("slangMeaning"));
    m_meaning->setWordWrap(true);
    column->addWidget(m_meaning);

    m_show = new QLabel(showLine(slang), this);
    m_show->setObjectName(QStringLiteral("slangShow"));
    QFont showFont = m_show->font();
    showFont.setPixelSize(12);
    m_show->setFont(showFont);
    m_show->setVisible(!m_show->text().isEmpty());
    column->addWidget(m_show);
    applyStyle();
}

void SlangCard::changeEvent(QEvent *event)
{
    Card::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && int(AppTheme::schemeFor(this).brightness) != m_styledBrightness)
        applyStyle();
}

void SlangCard::applyStyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_styledBrightness = int(scheme.brightness);
    m_phrase->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurface.name()));
    m_meaning->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurface.name()));
    m_show->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
}
