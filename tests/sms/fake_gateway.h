#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace qvtest {

// A stand-in SMS gateway on 127.0.0.1 speaking the four request paths. It
// records every request (method, raw target, decoded query, headers, body)
// and answers from a script per path; without a scripted answer it uses the
// default reply of the path. It can also refuse connections, stall (accept
// and never answer), answer with another HTTP status, cut its answer short
// or echo the request.
class FakeGateway : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // as on the request line
        QString path;       // "/ACCOUNT.ewing", ...
        QMap<QString, QString> query;  // decoded values
        QList<QByteArray> queryKeys;   // in order
        QHash<QByteArray, QByteArray> headers;  // names lower-cased
        QByteArray body;
    };
    struct Answer {
        QByteArray body;
        int status = 200;
        bool stall = false;
        // The Content-Length announced; -1: the body's own. Announcing more
        // than the body and closing cuts the reply short.
        qsizetype announced = -1;
        // An error page that echoes the request: the body, the raw request
        // target and each query value decoded ("KEY=value").
        bool echo = false;
    };

    FakeGateway();
    ~FakeGateway() override;

    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    quint16 port() const;

    // Queues the answers of the next requests to `path`.
    void script(const QString& path, const Answer& answer) { scripts_[path].append(answer); }
    void script(const QString& path, const QByteArray& body) { script(path, Answer{body}); }
    // The answer once a path's script is empty.
    void setDefault(const QString& path, const QByteArray& body) { defaults_[path] = body; }
    // Stops listening: connections are refused from now on.
    void refuse();

    const QList<Request>& requests() const { return requests_; }
    QList<Request> requestsTo(const QString& path) const;
    void clearRequests() { requests_.clear(); }
    void clearScripts() { scripts_.clear(); }

    // Decodes a query value the way a web server does ("+" a blank).
    static QString decode(const QByteArray& value);

private:
    void serve(QTcpSocket* socket);

    QTcpServer* server_;
    quint16 port_ = 0;
    QHash<QString, QList<Answer>> scripts_;
    QHash<QString, QByteArray> defaults_;
    QList<Request> requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

// Paths of the gateway.
inline const QString kBalancePath = QStringLiteral("/ACCOUNT.ewing");
inline const QString kSendPath = QStringLiteral("/MSMSEND.ewing");
inline const QString kPasswordPath = QStringLiteral("/UPDATEPASSWORD.ewing");

}  // namespace qvtest
