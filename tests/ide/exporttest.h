#pragma once
// Helpers of the export tests: whole files in and out, and the marked lines of a
// wizard editor.
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

namespace exporttest {

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes a file, making its folder first.
inline void Write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// "line:markers" for every marked line of the editor (1-based lines; the
// markers as a bit mask, part 0 is 1, part 1 is 2, part 2 is 4).
inline QString MarkedLines(QsciScintilla* editor)
{
    QStringList out;
    for (int line = 0; line < editor->lines(); ++line)
        if (const unsigned m = editor->markersAtLine(line)) out << QString("%1:%2").arg(line + 1).arg(m);
    return out.join(' ');
}

} // namespace exporttest
