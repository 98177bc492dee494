#pragma once
// KsRegistry: the process-wide registry of this platform.
//
// Two hives, HKEY_CURRENT_USER (the user's settings) and HKEY_CLASSES_ROOT (class
// registrations: CLSID\{...}\InprocServer32, ProgIDs, type libraries), each kept in
// one text file in the user's configuration folder:
//
//     $XDG_CONFIG_HOME/kestrova-studio/HKEY_CURRENT_USER.reg
//     $XDG_CONFIG_HOME/kestrova-studio/HKEY_CLASSES_ROOT.reg
//
// ($XDG_CONFIG_HOME unset, empty or relative: ~/.config.) The folder is read on every
// call, so a process that changes XDG_CONFIG_HOME sees the hives of the new folder.
//
// Model
//  - A key has a name, an optional default value, named string values (in the order
//    they were first written) and subkeys. Key paths are relative to the hive root
//    and separated by "\": "Software\Kestrova\Studio", "CLSID\{...}\InprocServer32".
//    Leading and trailing "\" are ignored; the empty path is the root itself. A path
//    with an empty segment ("a\\b") or a key name with a control character is
//    invalid: operations on it fail. "/" is an ordinary character of a key name.
//  - The value name "" is the key's default value.
//  - Key and value names are matched ignoring case and stored with the case they
//    were created with; writing "NAME" over an existing "Name" keeps "Name".
//
// Files and processes
//  - There is one KsRegistry per process (instance()); every library that links
//    libksplatform.so shares it, so a change is seen at once everywhere in the process.
//  - Before every operation a hive whose file changed on disk (another process, such as
//    the registration tool) is read again.
//  - Every change is written at once: the whole hive goes to a temporary file in the
//    same folder (mode 0600) that is then renamed over the hive file; a lock file
//    serialises writers of different processes. A failed write leaves the old file
//    and the in-memory hive as they were, and the operation returns false. A hive file
//    that exists but cannot be read reads as empty and is never overwritten: every
//    change to that hive fails.
//  - Reading skips what is not a hive: bytes that are not UTF-8, a line that is neither
//    comment, key nor value, a value or value name longer than maxValueLength, and the
//    values of a key line that cannot be used (a key nested deeper than 512 levels
//    among them). A file with anything skipped is renamed
//    to "<file>.bad-<yyyyMMdd-HHmmss>" as it is read, so the next write (of what could
//    be read) never replaces it; takeSetAsideFiles() tells the program once. Key paths
//    deeper than 512 levels are invalid in calls too.
//  - File format (UTF-8, human-readable): one "[key\path]" line per key, followed by
//    its values as `@="default"` and `"Name"="text"`; `\\`, `\"`, `\n`, `\r`, `\t`
//    and `\xHH` escape characters inside quotes; lines starting with ";" are comments.
//
// All members are thread-safe and never throw.
#include "ksplatformexport.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

enum RegistryRoot {
    HKEY_CLASSES_ROOT = 0,
    HKEY_CURRENT_USER = 1,
};

class KS_PLATFORM_EXPORT KsRegistry {
public:
    static KsRegistry& instance();

    // True when the key exists (the root always does).
    bool keyExists(RegistryRoot root, const QString& path);
    // Creates the key and any missing parent keys. True when the key exists afterwards.
    bool createKey(RegistryRoot root, const QString& path);
    // Deletes the key with all its subkeys and values. False when the key does not
    // exist, the path is the root or invalid, or the write fails.
    bool deleteKey(RegistryRoot root, const QString& path);

    // Reads a value into *value (when given). False when the key or the value is missing.
    bool readValue(RegistryRoot root, const QString& path, const QString& name, QString* value = nullptr);
    // The value, or `fallback` when the key or the value is missing.
    QString value(RegistryRoot root, const QString& path, const QString& name,
                  const QString& fallback = QString());
    bool valueExists(RegistryRoot root, const QString& path, const QString& name)
    {
        return readValue(root, path, name);
    }
    // Settings are short texts: a longer value or value name is refused by writeValue
    // and set aside with its file by reading, so that no hive grows too large to read
    // and write at every change.
    static constexpr qsizetype maxValueLength = qsizetype(1) << 20;

    // Sets a value, creating the key and its parents when missing. False for a name or
    // value longer than maxValueLength.
    bool writeValue(RegistryRoot root, const QString& path, const QString& name, const QString& value);
    // Removes one value. False when it does not exist or the write fails.
    bool deleteValue(RegistryRoot root, const QString& path, const QString& name);

    // Names of the direct subkeys, sorted ignoring case; empty when the key is missing.
    QStringList subKeyNames(RegistryRoot root, const QString& path);
    // Names of the values in the order they were first written; a set default value is
    // listed as "". Empty when the key is missing.
    QStringList valueNames(RegistryRoot root, const QString& path);

    // The file that holds a hive (for messages and tools).
    static QString hiveFileName(RegistryRoot root);

    // The damaged hive files set aside since the last call (both hives are read for
    // it), each once, so that the program can say so.
    QStringList takeSetAsideFiles();

    KsRegistry(const KsRegistry&) = delete;
    KsRegistry& operator=(const KsRegistry&) = delete;

private:
    friend class KsRegistryUpdate;
    KsRegistry();
    ~KsRegistry();
    struct Hive;
    struct Key;
    Hive& slot(RegistryRoot root);
    Hive& hive(RegistryRoot root); // the slot, read again when its file changed
    void beginUpdate(RegistryRoot root);
    bool endUpdate(RegistryRoot root);
    template <class Fn>
    bool change(RegistryRoot root, const QString& path, Fn fn);

    QMutex m_mutex;
    std::unique_ptr<Hive> m_hives[2];
};

// Groups many changes of one hive into one write, for runs such as registering a
// library or saving the settings (each single change otherwise rewrites the file):
//
//     KsRegistryUpdate update(HKEY_CLASSES_ROOT);
//     reg.writeValue(...); reg.createKey(...); ...
//     if (!update.commit()) ...   // or let the destructor commit
//
// While an update is open, changes to that hive from anywhere in the process are kept
// in memory (reads in the process see them), writers in other processes wait, and
// the hive is written once when the outermost update ends. A failed write drops the
// changes of the update, as a single failed change is dropped.
class KS_PLATFORM_EXPORT KsRegistryUpdate {
public:
    explicit KsRegistryUpdate(RegistryRoot root);
    ~KsRegistryUpdate(); // commits unless commit() was called
    // Ends the update. The outermost update writes the hive and answers whether that
    // succeeded; a nested one answers true. Further calls answer true.
    bool commit();

    KsRegistryUpdate(const KsRegistryUpdate&) = delete;
    KsRegistryUpdate& operator=(const KsRegistryUpdate&) = delete;

private:
    RegistryRoot m_root;
    bool m_open = true;
};
