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
    // One entry of an access list: ACL_USER_OBJ, ACL_USER, ACL_GROUP_OBJ, ACL_GROUP,
    // ACL_MASK or ACL_OTHER, the user or group it names, and its read (4), write (2)
    // and search (1) bits.
    struct Entry {
        int Tag = 0;
        unsigned Id = 0;
        unsigned Bits = 0;
    };
    // The owner, group, mode and access list of a path; a file system without access
    // lists gives the three entries of the mode.
    struct Access {
        uid_t Owner = 0;
        gid_t Group = 0;
        mode_t Mode = 0;
        QList<Entry> Entries;
    };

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

    // Reads the access of Path itself (a symbolic link is not followed: false).
    static bool ReadAccess(const QString& Path, Access* Result);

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

// The rights of what the update puts into the program folder, given to it while
// only its maker may open it (KsCreateFile makes it so), before its first byte. Who
// may write it is who may write its model, never anyone else, at no moment:
//   - a file it replaces takes the old file's (Model: the old file's access, From
//     Same): its group, its access list and its mode, set-id bits included;
//   - a folder it makes takes its parent folder's (From Same) in the same way;
//   - a file it adds takes its folder's (From Folder), as files made there are
//     meant to be: whoever may read or search the folder reads it, whoever may
//     write the folder writes it, nobody executes it, no set-id bit.
// The owner is this process (root gives Model's owner too). Where Model's group
// cannot be given (this process is no member of it) or its access list cannot (the
// file system takes none, and Model names users or groups), the path gets no write
// for its group or for others and no set-id bit, and *Narrowed says why; else it
// is left empty. *Mode gets the mode to give it last (KsCreateFile does). False
// with errno set when the system refuses more than that.
//
//     KsInstallationRights::Access old;
//     KsInstallationRights::ReadAccess(target, &old);
//     QString narrowed;
//     const int fd = KsCreateFile(copy, 0600, [&](int Fd, mode_t* Mode) {
//         return KsGiveAccess(Fd, old, KsAccessFrom::Same, Mode, &narrowed);
//     });
enum class KsAccessFrom { Same, Folder };
bool KsGiveAccess(int Fd, const KsInstallationRights::Access& Model, KsAccessFrom From, mode_t* Mode, QString* Narrowed);

// The name of a user or group for messages ("uid 1234" when it has none).
QString KsUserName(uid_t User);
QString KsGroupName(gid_t Group);
