/*
 * Serves HTTP on the loopback address from inside the test process. The bytes of each connection
 * gather in a buffer of its own until a whole request is there; serve() then parses it, records it
 * and takes the next scripted answer of the path, or the path's default. Socket signals drive the
 * work, so replies go out only while the event loop of this object's thread runs. Each connection
 * that gets an answer is closed after it.
 */
#include "fake_gateway.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace qvtest {

FakeGateway::FakeGateway() : server_(new QTcpServer(this)) {
    // Port 0 makes the system choose a free port, so the number is known only after listen().
    server_->listen(QHostAddress::LocalHost, 0);
    port_ = server_->serverPort();
    defaults_[kBalancePath] = "100";
    defaults_[kSendPath] = "1";
    defaults_[kPasswordPath] = "1";
    connect(server_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, hence the loop.
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                // The socket pointer is the key, so its entry must go before the socket does.
                buffers_.remove(s);
                s->deleteLater();
            });
        }
    });
}

FakeGateway::~FakeGateway() = default;

QString FakeGateway::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

quint16 FakeGateway::port() const { return port_; }

void FakeGateway::refuse() { server_->close(); }

QList<FakeGateway::Request> FakeGateway::requestsTo(const QString& path) const {
    QList<Request> out;
    for (const Request& r : requests_)
        if (r.path == path) out << r;
    return out;
}

QString FakeGateway::decode(const QByteArray& value) {
    QByteArray v = value;
    // Must come before the percent decoding, which may bring in a real plus: "a+b%2B" gives "a
    // b+".
    v.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(v));
}

void FakeGateway::serve(QTcpSocket* socket) {
    // readyRead may bring part of a request; the reference keeps the bytes for the next call.
    QByteArray& buf = buffers_[socket];
    buf += socket->readAll();
    const qsizetype headerEnd = buf.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
    Request r;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.target = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qsizetype length = r.headers.value("content-length", "0").toLongLong();
    if (buf.size() < headerEnd + 4 + length) return;  // the body is still coming
    r.body = buf.mid(headerEnd + 4, length);
    buf.clear();
    const qsizetype q = r.target.indexOf('?');
    r.path = QString::fromUtf8(q < 0 ? r.target : r.target.left(q));
    if (q >= 0) {
        for (const QByteArray& pair : r.target.mid(q + 1).split('&')) {
            const qsizetype eq = pair.indexOf('=');
            const QByteArray key = eq < 0 ? pair : pair.left(eq);
            // Keeps order and repeats, which the map loses.
            r.queryKeys << key;
            r.query.insert(QString::fromUtf8(key), decode(eq < 0 ? QByteArray() : pair.mid(eq + 1)));
        }
    }
    requests_ << r;

    Answer a;
    // Creates an empty queue for an unscripted path, which then falls to its default, or to "-19"
    // without one.
    QList<Answer>& queue = scripts_[r.path];
    if (!queue.isEmpty())
        a = queue.takeFirst();
    else
        a.body = defaults_.value(r.path, "-19");
    if (a.stall) return;  // never answers; the client's time-out ends it
    if (a.echo) {
        a.body += "\nRequest: " + r.target;
        for (auto it = r.query.cbegin(); it != r.query.cend(); ++it) a.body += '\n' + (it.key() + '=' + it.value()).toUtf8();
    }
    const QByteArray reason = a.status == 200 ? "OK" : "Error";
    const qsizetype announced = a.announced < 0 ? a.body.size() : a.announced;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason +
                     "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                     QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n" + a.body;
    socket->write(out);
    socket->flush();
    socket->disconnectFromHost();
}

}  // namespace qvtest
