#include "pages/LoopQuizPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

LoopQuizPage::LoopQuizPage(LoopSource source, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
{
    setObjectName(QStringLiteral("loopQuizPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title() + QStringLiteral(" · ") + LoopSources::label(source), this));
    column->addStretch(1);
}

QString LoopQuizPage::title()
{
    return QStringLiteral("循环背词");
}
