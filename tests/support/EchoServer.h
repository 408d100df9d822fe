/*
 * Reads each request up to its blank line, notes the path and sends back one page before closing
 * the connection. Partial requests wait in pending_, one buffer per socket, and finished ones add
 * to paths_. It needs Qt events to be handled, because accepting and answering both hang on socket
 * signals.
 */
#pragma once
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

// A web server on 127.0.0.1 answering every request with a small page whose
// title and text carry the request's path as it came.
class EchoServer {
public:
    EchoServer()
    {
        // EXPECT, because ASSERT returns from the function and does not compile in a constructor.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    // The page requests, without the browser's own (the icon).
    QStringList paths() const
    {
        QStringList out;
        for (const QString& p : paths_)
            if (p != QLatin1String("/favicon.ico"))
                out << p;
        return out;
    }

private:
    void answer(QTcpSocket* s)
    {
        QByteArray& request = pending_[s];
        request += s->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // "GET /a?b=1 HTTP/1.1" gives /a?b=1. The path is copied out before pending_.remove() ends
        // the buffer that request refers to.
        const QByteArray path = request.split(' ').value(1);
        pending_.remove(s);
        paths_ << QString::fromLatin1(path);
        const QByteArray body
            = "<html><head><title>Echo " + path + "</title></head><body>" + path + "</body></html>";
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QStringList paths_;
};
