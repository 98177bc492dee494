#pragma once
// Who may change the program folder, read from what the system grants (owner, group
// and access control list), and the one rule by which the online update both makes
// and trusts what it keeps in the update folder.
//
// A user may change the program folder when the system grants them write and search
// on it, or when they own it (they can grant it to themselves); root may change
// anything. What the update keeps in UpdateFolder() steers what the updater does
// to the program, so
//   - it trusts a path there (the installation's own) only when the path is no
//     symbolic link, its owner may change the program folder, and everyone else the
//     system lets write it (its group's members, the users and groups its access
//     list names, everyone) may change the program folder too; a member of a group
//     whom the path's list names as a user is judged by that entry alone, as the
//     system does;
//   - it makes every folder and file there for exactly the users who may change the
//     program folder: the program folder's group (with the setgid bit on folders)
//     and each other group of its list where each of their members may change it,
//     apart from the users the program folder's list names and denies, who get an
//     entry of their own that grants nothing; a named entry for each other user who
//     may; nothing for anyone else, whatever the umask. A folder it makes is
//     therefore one it trusts, and one every other user who may change the program
//     can use (MakesForAll says when the system lets it be so).
//
//     QString error;
//     const KsInstallationRights rights = KsInstallationRights::Read(ProgramFolder(), &error);
//     if (const QString why = rights.WhyNotOwn(path); !why.isEmpty()) ... // never follow what path says
//     rights.MakeFolder(UpdateFolder() + "System", &error);
//     KsAtomicFile file(UpdateFolder() + "ksupdate.ready", rights.FileMode(), rights.PrepareFile());
#include "ksatomicfile.h"

#include <QList>
#include <QString>

#include <sys/types.h>

class KsInstallationRights
{
public:
    // The program folder's access, and that of the paths judged by it, as the system
    // grants it (KsFileAccess, ksatomicfile.h).
    using Entry = KsAccessEntry;
    using Access = KsFileAccess;

    // Reads the program folder's access; invalid (with the reason) when it cannot.
    static KsInstallationRights Read(const QString& ProgramFolder, QString* Error = nullptr);
    bool IsValid() const { return FValid; }

    // Whether User may change the program folder.
    bool MayChange(uid_t User) const;
    // Whether every member of Group may change it; with Path, every member that Path's
    // access list does not name as a user (or own), whom their own entry judges.
    bool GroupMayChange(gid_t Group, const Access* Path = nullptr) const;
    // Whether what MakeFolder and PrepareFile make serves every user who may change
    // the program folder: not where everyone may (others are given nothing), nor
    // where its disk takes no access list (the named entries cannot be given).
    bool MakesForAll() const;
    // Whether this process's user may change it (what the system grants this process).
    bool ProcessMayChange() const;

    // Empty when Path is the installation's own by the rule above; else why not.
    QString WhyNotOwn(const QString& Path) const;

    // Creates the folder Path (its parent must exist) with the rights above; an
    // existing folder is left as it is. False with the reason in *Error (and errno).
    bool MakeFolder(const QString& Path, QString* Error = nullptr) const;
    // MakeFolder for every missing folder from Base (which exists) down to Path.
    bool MakeFolders(const QString& Base, const QString& Path, QString* Error = nullptr) const;
    // The mode and the rest of the rights of a file made in the update folder, for
    // KsCreateFile and KsAtomicFile.
    mode_t FileMode() const;
    KsPrepareFile PrepareFile() const;

private:
    // Gives the new folder or file Fd the program folder's group where it can, the
    // access entries of the users who may change the program folder and *Mode their
    // mode bits.
    bool prepare(int Fd, bool Folder, mode_t* Mode) const;
    // Whether every user whom Access lets do Bits may change the program folder;
    // else why not.
    QString whoElse(const Access& Path, unsigned Bits) const;

    bool FValid = false;
    bool FLists = false; // the program folder's disk takes access lists
    QString FPath;
    Access FProgram;
};
