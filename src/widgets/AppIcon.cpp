#include "widgets/AppIcon.h"

#include <QApplication>
#include <QDebug>
#include <QFile>

QList<int> AppIcon::sizes()
{
    return {16, 24, 32, 48, 64, 128, 256};
}

QIcon AppIcon::icon()
{
    QIcon icon;
    for (int size : sizes()) {
        const QString path = QStringLiteral(":/icons/app-%1.png").arg(size);
        if (!QFile::exists(path)) {
            qWarning().noquote() << "app icon: missing" << path;
            continue;
        }
        icon.addFile(path, QSize(size, size));
    }
    return icon;
}

void AppIcon::install()
{
    QApplication::setWindowIcon(icon());
}
