#pragma once
// The style repository: named CSS styles kept across projects in one XML file of
// the user folder (StyleRepositoryFile), each filed under the group of the
// plug-in item it was saved from.
//
//     TksStyleRepository Repository;              // the user's file
//     Repository.Load();                          // errors are shown; false on failure
//     Repository.Styles().FindByName("title");
//     ... change Repository.Styles() ...
//     if (!Repository.Save()) ...                 // shown; the file is as it was
//
// The file:
//     <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//     <Project xmlns="Kestrova" Type="Style Repository">
//       <__Styles><__Style Name="title" Group="KSGRID">color=red</__Style>...</__Styles>
//     </Project>
//
// A file that cannot be read is never lost: the first save after a failed load
// moves it aside ("ksStyles.ksst.<time>.bad") and says so, and writes nothing
// when that fails. So does the first save after a load that left anything out
// (a second style of one name, an empty style, foreign elements, comments or text,
// a second root element or anything else beside the root). Every write replaces the
// file whole (temporary file and rename), so a failed write leaves the previous file.
#include "kssharedclasses.h"

#include <QByteArray>
#include <QString>

class QWidget;

#include <vector>

class TksStyleRepository
{
public:
    // FileName: the repository file; the user's one when empty.
    explicit TksStyleRepository(const QString& FileName = QString());

    const QString& FileName() const { return FFileName; }
    TksStyleHolder& Styles() { return FStyles; }
    const TksStyleHolder& Styles() const { return FStyles; }
    // The window the messages about the file stand in front of.
    QWidget* MessageParent = nullptr;
    // The last load found a file it could not read.
    bool LoadFailed() const { return FLoadFailed; }

    // Reads the file into Styles. A missing file leaves Styles as they are and
    // answers true. A file that cannot be read or is no style repository shows
    // "Invalid file format or file is corrupt" and the file (or the read error), leaves
    // Styles as they are and answers false.
    bool Load();
    // Writes Styles to the file (the user folder is created first). Failures are
    // shown and answer false; the file is then as it was. A style whose name, group
    // or text holds a character no file can hold is named, and nothing is written.
    bool Save();

    // The document Save writes.
    QByteArray DocumentBytes() const;
    // A copy of Styles, and putting one back (to undo a change whose save failed).
    struct TksSnapshot {
        QString Name, Value, Group;
    };
    std::vector<TksSnapshot> Snapshot() const;
    void Restore(const std::vector<TksSnapshot>& Items);

private:
    // The message for the first text of a saved style that no file can hold; empty
    // when there is none.
    QString UnwritableText() const;
    // Moves the unreadable file aside before it is replaced; false when it stays.
    bool KeepBadFile();
    void ShowError(const QString& Text) const;

    QString FFileName;
    TksStyleHolder FStyles;
    bool FLoadFailed = false;
    bool FLoadSkipped = false; // the last load left part of the file out
};
