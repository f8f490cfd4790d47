// The fake backend as a process of its own, for the script tests that run the
// real app signed in:
//   fake-backend-tool [tls]   serves the accounts and the sync on 127.0.0.1
//                             (https with a self-signed certificate with
//                             "tls"); prints its base address on the first
//                             line, then "request METHOD PATH" for each
//                             request as it arrives; ends when its standard
//                             input closes.
// Every other route answers {"success": true, "data": {}}.

#include "support/FakeBackend.h"
#include "support/FakeSyncServer.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool tls = argc > 1 && std::strcmp(argv[1], "tls") == 0;
    FakeBackend backend(tls ? FakeBackend::Tls::selfSigned : FakeBackend::Tls::none);
    backend.serveAccounts();
    FakeSyncServer sync(backend);
    sync.install();
    backend.onUnmatched([](const FakeRequest &) {
        return FakeReply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), QJsonObject()}});
    });
    std::printf("%s\n", backend.baseUrl().toString().toUtf8().constData());
    std::fflush(stdout);

    int told = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        const QList<FakeRequest> requests = backend.requests();
        for (; told < requests.size(); ++told) {
            std::printf("request %s %s\n", requests.at(told).method.constData(),
                        requests.at(told).path.toUtf8().constData());
        }
        std::fflush(stdout);
    });
    poll.start(50);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char bytes[256];
        if (::read(STDIN_FILENO, bytes, sizeof bytes) <= 0)
            QCoreApplication::quit();
    });
    return app.exec();
}
