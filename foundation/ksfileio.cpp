/*
 * Writes a whole file through QSaveFile, so a failure leaves the old contents; each failed step
 * raises EInOutError.
 */
#include "ksfileio.h"

#include <QSaveFile>

void WriteFileAtomic(const QString& FileName, const QByteArray& Data)
{
    QSaveFile file(FileName);
    // Reads the reason before cancelWriting, which throws away the temporary file.
    const auto fail = [&] {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EInOutError(QStringLiteral("Cannot write file \"%1\": %2").arg(FileName, reason).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) fail();
    if (file.write(Data) != Data.size()) fail();
    if (!file.commit()) fail();
}
