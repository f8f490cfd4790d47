#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("岚序单词"));
    label.resize(1100, 720);
    label.show();
    return app.exec();
}
