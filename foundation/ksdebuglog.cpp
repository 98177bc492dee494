/*
 * Appends one UTF-8 line ending in CR LF to a file, and raises EInOutError when any step fails.
 */
#include "ksdebuglog.h"

#include <QFile>

void AppendLogLine(const QString& FileName, const QString& Line)
{
    QFile file(FileName);
    const QByteArray data = Line.toUtf8() + "\r\n";
    // Short-circuits: a failed open skips the write, and a short write skips the flush.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(data) == data.size() && file.flush();
    const QString reason = file.errorString();
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok) throw EInOutError(QStringLiteral("Cannot append to file \"%1\": %2").arg(FileName, reason));
}
