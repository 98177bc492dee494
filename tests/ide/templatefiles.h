#pragma once
// Template files of the tests: the header a designer writes in template mode,
// an icon file to put into it, and a program and user folder of their own.
#include "kspaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace templatefiles {

// The bytes of an icon file: one Size x Size picture filled with Colour.
inline QByteArray IconFile(QColor colour, int size = 32)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "ICO"));
    return bytes;
}

// A project file as a designer saves it; SubType and Caption are left out when
// null, the icon when IconHex is empty.
inline QByteArray ProjectText(const QString& type, const QString& subType, const QString& caption,
                              const QByteArray& iconHex = {})
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Project xmlns=\"Kestrova\" Type=\"" +
                      type.toUtf8() + "\"";
    if (!subType.isNull()) text += " SubType=\"" + subType.toUtf8() + "\"";
    if (!caption.isNull()) text += " Caption=\"" + caption.toUtf8() + "\"";
    text += ">";
    if (!iconHex.isEmpty()) text += "<![CDATA[" + iconHex + "]]>";
    text += "<ObjectTree/></Project>\r\n";
    return text;
}

inline void WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A program folder and a user folder of their own for the life of the object.
class Folders {
public:
    Folders() : m_oldData(qgetenv("XDG_DATA_HOME"))
    {
        QDir().mkpath(Program());
        SetProgramFolder(Program());
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
    }
    ~Folders()
    {
        SetProgramFolder(QString());
        qputenv("XDG_DATA_HOME", m_oldData);
    }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;
    QString Program() const { return m_dir.filePath("program"); }
    QString Shipped(const QString& code) const { return ShippedTemplatesFolder() + code + "/"; }
    QString User(const QString& code) const { return UserTemplatesFolder() + code + "/"; }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldData;
};

} // namespace templatefiles
