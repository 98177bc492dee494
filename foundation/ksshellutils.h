#pragma once
// Paths, folders, temporary files, the desktop shell, whole-file writes and the
// class registrations of the registry.
#include "ksatomicfile.h"
#include "ksguid.h"

#include <QByteArray>
#include <QFileDevice>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <span>

#include <sys/types.h>

// Path with a trailing "/" (empty stays empty).
QString AddTrailingBackslash(const QString& Path);
// The file name of Path without folder and extension ("/a/b.tar.gz" -> "b.tar").
// The folder part ends at the last "/", "\" or ":", as names from other systems may hold them.
QString ExtractFileNameOnly(const QString& Path);
// The extension of Path's file name without the dot; empty when there is none.
QString ExtractFileExtNoDot(const QString& Path);
bool FolderExists(const QString& Path);
// Creates Path with every missing parent folder. False when it does not exist afterwards.
bool CreateDirectoryPath(const QString& Path);
// The names (without folder) of the files of Folder that match the wildcard Mask
// ignoring case, sorted by name ignoring case. Folders, hidden files and special files
// are left out; a folder that cannot be listed gives an empty list.
QStringList FindFiles(const QString& Folder, const QString& Mask);

// The temporary folder, with a trailing "/".
QString GetTempDirectory();
// Creates a new empty file with a unique name in the temporary folder, the name made of
// Prefix, random characters and Suffix, and returns its path; empty when it cannot be
// created. The caller removes the file.
QString GetTempFile(const QString& Prefix, const QString& Suffix = QString());

// Opens a URL or a document with the desktop's application for it, or starts a program
// with the arguments Params (never through a shell) in the working folder Directory.
// A relative FileName is taken relative to Directory. True when the start succeeded.
bool ExecuteFile(const QString& FileName, const QStringList& Params = {}, const QString& Directory = {});

// Why a call on the file system failed, for a person: Errno is the system's word right
// after the call. A full disk and a read-only one are named as such; otherwise the
// system's own text.
QString FileSystemErrorText(int Errno);

// Replaces the whole file by Data (a KsAtomicFile, ksatomicfile.h): written to a new
// file in the same folder that has its final permissions before its first byte,
// flushed, renamed over FileName and its folder synced, so that a failed write
// leaves the old file as it was. Permissions, when given, are the new file's
// (else an existing file's are kept, and a new file gets 0666 less the umask). On
// failure answers false and, when Error is given, a message that says why
// ("Cannot write file "/a/b.js": the disk is full").
bool WriteFileAtomic(const QString& FileName, const QByteArray& Data, QString* Error = nullptr,
                     QFileDevice::Permissions Permissions = {});
// The mode bits of Permissions (owner, group, others).
mode_t KsModeOf(QFileDevice::Permissions Permissions);
// WriteFileAtomic for a text, written as UTF-8 (a part at a time: no copy of the whole text
// is made), Parts one after another. With KsFileSync::ReadersOnly the file is not synced
// to the disk (ksatomicfile.h): for a file the program writes again when it needs it.
bool WriteTextFileAtomic(const QString& FileName, std::span<const QStringView> Parts, QString* Error = nullptr,
                         KsFileSync Sync = KsFileSync::Durable);
bool WriteTextFileAtomic(const QString& FileName, std::initializer_list<QStringView> Parts, QString* Error = nullptr,
                         KsFileSync Sync = KsFileSync::Durable);
bool WriteTextFileAtomic(const QString& FileName, const QString& Text, QString* Error = nullptr);

// How ReadFileBounded ended.
enum class KsBoundedRead {
    Read,       // Data holds the whole file
    CannotOpen, // the file could not be opened or read
    TooLarge,   // the file holds more than the bound; nothing was read
};
// Reads the whole of FileName into Data when it holds at most Limit bytes. The size is
// taken from the opened file before anything is read and no more than that is read, so
// memory never grows past the bound; a file that grew past the bound meanwhile is
// refused as well. Data is empty unless the answer is Read.
KsBoundedRead ReadFileBounded(const QString& FileName, qint64 Limit, QByteArray& Data);

// Text has the shape of a braced GUID: 38 characters, "{" first, "}" last, "-" at
// positions 10, 15, 20 and 25 (1-based); the other characters are not examined.
bool IsGuidString(const QString& Text);
// The key CLSID\{ClassID} exists in HKEY_CLASSES_ROOT.
bool IsClsidRegistered(const GUID& ClassID);
// The key ProgID exists in HKEY_CLASSES_ROOT.
bool IsProgIdRegistered(const QString& ProgID);
// A text of GUID shape is taken as a class identifier, anything else as a ProgID.
// Raises EOleException when a text of GUID shape is no GUID.
bool IsComClassRegistered(const QString& Text);
// The default value of CLSID\{ClassID}\InprocServer32 in HKEY_CLASSES_ROOT; empty when missing.
QString GetInprocServerPath(const GUID& ClassID);

// The icon of the file's type, found from the name alone (the file need not exist).
// Needs the GUI application.
QIcon GetFileIconIndex(const QString& Path);
