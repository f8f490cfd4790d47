#include "widgets/AppIcon.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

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
        // Read as PNG, without asking the image plugins: a reader that may
        // guess the format loads every plugin to ask it, and they stay loaded.
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.isNull()) {
            qWarning().noquote() << "app icon: cannot read" << path << reader.errorString();
            continue;
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void AppIcon::install()
{
    QApplication::setWindowIcon(icon());
}
