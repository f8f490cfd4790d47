/*
 * Adapts QHttpServer to the WebServer interface. Each request goes to the one handler through the
 * missing-route hook, with its URL and Host header. The reply is written before its follow-up
 * runs.
 */
#include "services/media/QtMedia.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>

namespace {
class QtMediaWebServer final : public MediaBackends::WebServer
{
public:
    void serve(QTcpServer *listener, Handler handler) override
    {
        m_server.setMissingHandler([handler = std::move(handler)](const QHttpServerRequest &request,
                                                                  QHttpServerResponder &&responder) {
            Request asked{request.url(), {}};
            for (const auto &[key, value] : request.headers()) {
                // Header names are compared without regard to case, and the first Host header is
                // used; without one, the host stays empty.
                if (key.compare("Host", Qt::CaseInsensitive) == 0) {
                    asked.host = value;
                    break;
                }
            }
            const Reply reply = handler(asked);
            responder.write(reply.body, reply.contentType, static_cast<QHttpServerResponder::StatusCode>(reply.status));
            // The follow-up runs only after the response has been written.
            if (reply.then)
                reply.then();
        });
        // The HTTP server owns the listener from here on.
        m_server.bind(listener);
    }

private:
    QHttpServer m_server;
};
} // namespace

std::unique_ptr<MediaBackends::WebServer> QtMedia::makeWebServer()
{
    return std::make_unique<QtMediaWebServer>();
}
