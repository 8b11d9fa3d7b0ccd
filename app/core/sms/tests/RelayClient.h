#pragma once

#include "GbkCodec.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

// A phone as the relay server sees it: connects, sends nothing and reads
// until the server closes. Blocking, so it may run on any thread.
struct RelayClient {
    struct Reply {
        bool ok = false; // connected and closed by the server
        QByteArray raw;  // the bytes received, GBK
        QString tel;
        QString msg;
        bool isJson = false;
    };

    static Reply fetch(quint16 port, int timeoutMs = 10000) {
        Reply r;
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(timeoutMs))
            return r;
        while (socket.state() == QAbstractSocket::ConnectedState &&
               socket.waitForReadyRead(timeoutMs))
            r.raw += socket.readAll();
        r.raw += socket.readAll();
        r.ok = socket.state() != QAbstractSocket::ConnectedState;
        QJsonParseError error;
        const QJsonDocument doc =
            QJsonDocument::fromJson(GbkCodec::toUnicode(r.raw).toUtf8(), &error);
        r.isJson = error.error == QJsonParseError::NoError && doc.isObject();
        r.tel = doc.object().value(QStringLiteral("tel")).toString();
        r.msg = doc.object().value(QStringLiteral("msg")).toString();
        return r;
    }
};
