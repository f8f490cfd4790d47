#include "widgets/FloatingBurger.h"

FloatingBurger::FloatingBurger(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("floatingBurger"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}
