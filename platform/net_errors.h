#pragma once
#include <QNetworkReply>
#include <QString>

// Network failures in words a user reads: what went wrong in Chinese, the
// technical reason (Qt's text) after it in brackets for whoever looks into
// it, e.g. "无法连接到服务器（连接被拒绝）（Connection refused）".
namespace tw::net {

// The Chinese description of an error of a network reply.
QString errorWords(QNetworkReply::NetworkError error);
// The description and, when there is one, the technical reason after it.
QString errorText(QNetworkReply::NetworkError error, const QString &technical);
QString errorText(const QNetworkReply &reply);

} // namespace tw::net
