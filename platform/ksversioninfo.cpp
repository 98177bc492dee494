#include "ksversioninfo.h"

#include <QByteArray>
#include <QFile>

namespace {

// The record is Head, "major.minor.release.build", Tail. The marker is put
// together at run time so that this reader carries no record of its own.
QByteArray RecordHead()
{
    QByteArray Head("\x01KSVER");
    Head += "REC\x02";
    return Head;
}

constexpr char RecordTail = '\x03';

bool ParseRecord(const char* Text, qsizetype Size, KsFileVersion* Version)
{
    int Parts[4] = {};
    int Part = 0;
    bool Digits = false;
    for (qsizetype i = 0; i < Size && i < 48; ++i) {
        const char c = Text[i];
        if (c >= '0' && c <= '9') {
            if (Parts[Part] > 99999) return false;
            Parts[Part] = Parts[Part] * 10 + (c - '0');
            Digits = true;
        } else if (c == '.' && Digits && Part < 3) {
            ++Part;
            Digits = false;
        } else if (c == RecordTail && Digits && Part == 3) {
            *Version = {Parts[0], Parts[1], Parts[2], Parts[3]};
            return true;
        } else {
            return false;
        }
    }
    return false;
}

} // namespace

bool KsReadFileVersion(const QString& FileName, KsFileVersion* Version)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly) || File.size() <= 0) return false;
    QByteArray Whole;
    QByteArrayView Body;
    if (const uchar* Data = File.map(0, File.size())) {
        Body = QByteArrayView(reinterpret_cast<const char*>(Data), File.size());
    } else {
        // Not mappable: read it, and look only at the bytes actually read.
        Whole = File.readAll();
        Body = Whole;
    }
    const QByteArray Head = RecordHead();
    KsFileVersion Found;
    for (qsizetype At = Body.indexOf(Head); At >= 0; At = Body.indexOf(Head, At + 1)) {
        const qsizetype Start = At + Head.size();
        if (ParseRecord(Body.data() + Start, Body.size() - Start, &Found)) {
            if (Version) *Version = Found;
            return true;
        }
    }
    return false;
}
