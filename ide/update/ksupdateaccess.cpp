#include "ksupdateaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <acl/libacl.h>
#include <sys/acl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned R = 4, W = 2, X = 1;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(path));
}

std::vector<char> nameBuffer(int which)
{
    const long size = ::sysconf(which);
    return std::vector<char>(size > 0 ? std::size_t(size) : 16384);
}

// The groups of User by the group database: its own group and the others it is in.
std::vector<gid_t> groupsOf(uid_t user)
{
    std::vector<char> buffer = nameBuffer(_SC_GETPW_R_SIZE_MAX);
    struct passwd entry{};
    struct passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) return {found->pw_gid};
    }
    groups.resize(static_cast<std::size_t>(count));
    return groups;
}

bool isMember(uid_t user, gid_t group)
{
    const std::vector<gid_t> groups = groupsOf(user);
    return std::find(groups.cbegin(), groups.cend(), group) != groups.cend();
}

using Access = KsInstallationRights::Access;
using Entry = KsInstallationRights::Entry;

unsigned maskOf(const Access& access)
{
    for (const Entry& e : access.Entries)
        if (e.Tag == ACL_MASK) return e.Bits;
    return R | W | X;
}

unsigned bitsOf(const Access& access, int tag)
{
    for (const Entry& e : access.Entries)
        if (e.Tag == tag) return e.Bits;
    return 0;
}

bool has(unsigned bits, unsigned want)
{
    return (bits & want) == want;
}

// The system's access check of a path for User with Groups: whether it grants Want.
bool grants(const Access& access, uid_t user, const std::vector<gid_t>& groups, unsigned want)
{
    const unsigned mask = maskOf(access);
    if (user == access.Owner) return has(bitsOf(access, ACL_USER_OBJ), want);
    for (const Entry& e : access.Entries)
        if (e.Tag == ACL_USER && e.Id == user) return has(e.Bits & mask, want);
    bool matched = false;
    for (const Entry& e : access.Entries) {
        const bool group = (e.Tag == ACL_GROUP_OBJ && std::count(groups.cbegin(), groups.cend(), access.Group))
            || (e.Tag == ACL_GROUP && std::count(groups.cbegin(), groups.cend(), gid_t(e.Id)));
        if (!group) continue;
        if (has(e.Bits & mask, want)) return true;
        matched = true;
    }
    return !matched && has(bitsOf(access, ACL_OTHER), want);
}

void setBits(acl_entry_t entry, unsigned bits)
{
    acl_permset_t permissions = nullptr;
    acl_get_permset(entry, &permissions);
    acl_clear_perms(permissions);
    if (bits & R) acl_add_perm(permissions, ACL_READ);
    if (bits & W) acl_add_perm(permissions, ACL_WRITE);
    if (bits & X) acl_add_perm(permissions, ACL_EXECUTE);
    acl_set_permset(entry, permissions);
}

// Sets the access list of Fd to Entries; false with errno set when the system refuses.
bool setAccessList(int fd, const QList<Entry>& entries)
{
    acl_t acl = acl_init(static_cast<int>(entries.size()));
    bool ok = acl != nullptr;
    for (const Entry& e : entries) {
        acl_entry_t entry = nullptr;
        if (!ok || acl_create_entry(&acl, &entry) != 0 || acl_set_tag_type(entry, e.Tag) != 0) {
            ok = false;
            break;
        }
        if (e.Tag == ACL_USER || e.Tag == ACL_GROUP) {
            const id_t id = e.Id;
            acl_set_qualifier(entry, &id);
        }
        setBits(entry, e.Bits);
    }
    ok = ok && acl_valid(acl) == 0 && acl_set_fd(fd, acl) == 0;
    const int error = errno;
    if (acl) acl_free(acl);
    errno = error;
    return ok;
}

} // namespace

QString KsUserName(uid_t User)
{
    std::vector<char> buffer = nameBuffer(_SC_GETPW_R_SIZE_MAX);
    struct passwd entry{};
    struct passwd* found = nullptr;
    if (::getpwuid_r(User, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("uid %1").arg(User);
}

QString KsGroupName(gid_t Group)
{
    std::vector<char> buffer = nameBuffer(_SC_GETGR_R_SIZE_MAX);
    struct group entry{};
    struct group* found = nullptr;
    if (::getgrgid_r(Group, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QStringLiteral("gid %1").arg(Group);
}

bool KsInstallationRights::ReadAccess(const QString& Path, Access* Result)
{
    const QByteArray path = encoded(Path);
    struct stat info{};
    if (::lstat(path.constData(), &info) != 0 || S_ISLNK(info.st_mode)) return false;
    *Result = Access{info.st_uid, info.st_gid, info.st_mode, {}};
    acl_t acl = acl_get_file(path.constData(), ACL_TYPE_ACCESS);
    if (!acl) {
        if (errno != ENOTSUP && errno != ENOSYS) return false;
        // No access lists here: the mode is all there is.
        Result->Entries = {{ACL_USER_OBJ, 0, (info.st_mode >> 6) & 7u},
                           {ACL_GROUP_OBJ, 0, (info.st_mode >> 3) & 7u},
                           {ACL_OTHER, 0, info.st_mode & 7u}};
        return true;
    }
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        Entry e;
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        acl_get_tag_type(entry, &tag);
        e.Tag = tag;
        if (tag == ACL_USER || tag == ACL_GROUP) {
            void* id = acl_get_qualifier(entry);
            if (id) {
                e.Id = tag == ACL_USER ? *static_cast<uid_t*>(id) : *static_cast<gid_t*>(id);
                acl_free(id);
            }
        }
        acl_permset_t permissions = nullptr;
        acl_get_permset(entry, &permissions);
        e.Bits = (acl_get_perm(permissions, ACL_READ) == 1 ? R : 0) | (acl_get_perm(permissions, ACL_WRITE) == 1 ? W : 0)
            | (acl_get_perm(permissions, ACL_EXECUTE) == 1 ? X : 0);
        Result->Entries.append(e);
    }
    acl_free(acl);
    return true;
}

KsInstallationRights KsInstallationRights::Read(const QString& ProgramFolder, QString* Error)
{
    KsInstallationRights rights;
    rights.FPath = QDir::cleanPath(ProgramFolder);
    rights.FValid = ReadAccess(rights.FPath, &rights.FProgram);
    if (acl_t acl = acl_get_file(encoded(rights.FPath).constData(), ACL_TYPE_ACCESS)) {
        rights.FLists = true;
        acl_free(acl);
    }
    if (!rights.FValid && Error)
        *Error = QStringLiteral("The access rights of the program folder \"%1\" cannot be read").arg(ProgramFolder);
    return rights;
}

bool KsInstallationRights::MayChange(uid_t User) const
{
    if (!FValid) return false;
    return User == 0 || User == FProgram.Owner || grants(FProgram, User, groupsOf(User), W | X);
}

bool KsInstallationRights::GroupMayChange(gid_t Group, const Access* Path) const
{
    if (!FValid) return false;
    const unsigned mask = maskOf(FProgram);
    const bool granted = std::any_of(FProgram.Entries.cbegin(), FProgram.Entries.cend(), [&](const Entry& e) {
        const bool group = (e.Tag == ACL_GROUP_OBJ && FProgram.Group == Group) || (e.Tag == ACL_GROUP && e.Id == Group);
        return group && has(e.Bits & mask, W | X);
    });
    // A member the program folder's list names as a user is judged by that entry, not
    // by the group's; so is one Path's list names (or who owns Path) for Path.
    const auto ownEntry = [Path](uid_t user) {
        return Path && (user == Path->Owner || std::any_of(Path->Entries.cbegin(), Path->Entries.cend(), [&](const Entry& e) {
                            return e.Tag == ACL_USER && e.Id == user;
                        }));
    };
    return granted && std::none_of(FProgram.Entries.cbegin(), FProgram.Entries.cend(), [&](const Entry& e) {
        return e.Tag == ACL_USER && e.Id != 0 && e.Id != FProgram.Owner && !has(e.Bits & mask, W | X) && !ownEntry(e.Id)
            && isMember(e.Id, Group);
    });
}

bool KsInstallationRights::MakesForAll() const
{
    return FValid && FLists && !has(bitsOf(FProgram, ACL_OTHER), W | X);
}

bool KsInstallationRights::ProcessMayChange() const
{
    return FValid && ::faccessat(AT_FDCWD, encoded(FPath).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

QString KsInstallationRights::whoElse(const Access& path, unsigned bits) const
{
    const unsigned mask = maskOf(path);
    if (!MayChange(path.Owner))
        return QStringLiteral("it belongs to user %1, who may not change the program folder").arg(KsUserName(path.Owner));
    bool everyone = has(bitsOf(FProgram, ACL_OTHER), W | X);
    for (const Entry& e : FProgram.Entries)
        if (e.Tag != ACL_USER_OBJ && e.Tag != ACL_OTHER && e.Tag != ACL_MASK && !has(e.Bits & maskOf(FProgram), W | X))
            everyone = false;
    for (const Entry& e : path.Entries) {
        if (e.Tag == ACL_OTHER && has(e.Bits, bits) && !everyone)
            return QStringLiteral("everyone may write it, but not everyone may change the program folder");
        if (e.Tag == ACL_USER && has(e.Bits & mask, bits) && !MayChange(e.Id))
            return QStringLiteral("user %1 may write it but may not change the program folder").arg(KsUserName(e.Id));
        const gid_t group = e.Tag == ACL_GROUP_OBJ ? path.Group : gid_t(e.Id);
        if ((e.Tag == ACL_GROUP_OBJ || e.Tag == ACL_GROUP) && has(e.Bits & mask, bits) && !GroupMayChange(group, &path))
            return QStringLiteral("the members of group %1 may write it, but not all of them may change the program folder")
                .arg(KsGroupName(group));
    }
    return {};
}

QString KsInstallationRights::WhyNotOwn(const QString& Path) const
{
    if (!FValid) return QStringLiteral("the access rights of the program folder cannot be read");
    struct stat info{};
    if (::lstat(encoded(Path).constData(), &info) != 0) return QStringLiteral("it does not exist");
    if (S_ISLNK(info.st_mode)) return QStringLiteral("it is a symbolic link");
    Access access;
    if (!ReadAccess(Path, &access)) return QStringLiteral("its access rights cannot be read");
    return whoElse(access, W);
}

bool KsInstallationRights::prepare(int Fd, bool Folder, mode_t* Mode) const
{
    const unsigned full = Folder ? R | W | X : R | W;
    // The program folder's group where this process may give it (a member, or root);
    // else the group the path got, which has a share only if all of it may change the
    // program folder.
    if (::fchown(Fd, static_cast<uid_t>(-1), FProgram.Group) != 0 && errno != EPERM) return false;
    struct stat info{};
    if (::fstat(Fd, &info) != 0) return false;
    // The users the program folder's list denies, each with an entry that grants
    // nothing, so that a group they are in may be given to its other members.
    Access denied{info.st_uid, info.st_gid, 0, {}};
    for (const Entry& e : FProgram.Entries)
        if (e.Tag == ACL_USER && e.Id != 0 && e.Id != info.st_uid && !MayChange(e.Id)) denied.Entries.append({ACL_USER, e.Id, 0});
    bool group = GroupMayChange(info.st_gid, &denied);
    QList<Entry> named;
    const auto add = [&](int tag, unsigned id) {
        if (std::none_of(named.cbegin(), named.cend(), [&](const Entry& e) { return e.Tag == tag && e.Id == id; }))
            named.append({tag, id, full});
    };
    // Every other user and group who may change the program folder; root needs no entry.
    if (FProgram.Owner != 0 && FProgram.Owner != info.st_uid) add(ACL_USER, FProgram.Owner);
    for (const Entry& e : FProgram.Entries) {
        if (e.Tag == ACL_USER && e.Id != 0 && e.Id != info.st_uid && MayChange(e.Id)) add(ACL_USER, e.Id);
        if (e.Tag == ACL_GROUP && e.Id != info.st_gid && GroupMayChange(e.Id, &denied)) add(ACL_GROUP, e.Id);
    }
    if (FProgram.Group != info.st_gid && GroupMayChange(FProgram.Group, &denied)) add(ACL_GROUP, FProgram.Group);
    const bool groups = group || std::any_of(named.cbegin(), named.cend(), [](const Entry& e) { return e.Tag == ACL_GROUP; });
    if (groups) named << denied.Entries;

    QList<Entry> entries = {{ACL_USER_OBJ, 0, full}, {ACL_GROUP_OBJ, 0, group ? full : 0}, {ACL_OTHER, 0, 0}};
    if (!named.isEmpty()) entries << named << Entry{ACL_MASK, 0, full};
    // Setting the list also drops what a default list of the folder above gave.
    if (!setAccessList(Fd, entries)) {
        if (errno != ENOTSUP && errno != EOPNOTSUPP) return false;
        // A file system without access lists: the mode alone, which denies nobody.
        named.clear();
        group = GroupMayChange(info.st_gid);
    }
    *Mode = (full << 6) | (group || !named.isEmpty() ? full << 3 : 0) | (Folder && group ? S_ISGID : 0);
    return true;
}

bool KsInstallationRights::MakeFolder(const QString& Path, QString* Error) const
{
    const QByteArray path = encoded(Path);
    const auto fail = [&](int error) {
        if (Error)
            *Error = QStringLiteral("The folder \"%1\" cannot be created: %2")
                         .arg(Path, QString::fromLocal8Bit(std::strerror(error)));
        errno = error;
        return false;
    };
    if (!FValid) return fail(EACCES);
    if (::mkdir(path.constData(), 0700) != 0) {
        const int error = errno;
        struct stat info{};
        if (error == EEXIST && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
        return fail(error == EEXIST ? ENOTDIR : error);
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    mode_t mode = 0700;
    const bool ok = fd >= 0 && prepare(fd, true, &mode) && ::fchmod(fd, mode) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) {
        ::rmdir(path.constData());
        return fail(error);
    }
    // What goes in gets its rights when it is made, not from a default list.
    if (acl_delete_def_file(path.constData()) != 0 && errno != ENOTSUP && errno != EOPNOTSUPP) {
        const int deleteError = errno;
        ::rmdir(path.constData());
        return fail(deleteError);
    }
    // Named in the folder above for good before anything relies on it.
    if (!KsSyncFolder(QFileInfo(QDir::cleanPath(Path)).absolutePath())) return fail(errno);
    return true;
}

bool KsInstallationRights::MakeFolders(const QString& Base, const QString& Path, QString* Error) const
{
    const QString base = QDir::cleanPath(Base);
    const QString rest = QDir::cleanPath(Path).mid(base.size());
    QString folder = base;
    for (const QString& segment : rest.split(u'/', Qt::SkipEmptyParts)) {
        folder += u'/' + segment;
        if (!MakeFolder(folder, Error)) return false;
    }
    return true;
}

bool KsGiveAccess(int Fd, const KsInstallationRights::Access& Model, KsAccessFrom From, mode_t* Mode, QString* Narrowed)
{
    Narrowed->clear();
    // Nobody may open it from here until it has its list: its maker holds it open.
    struct stat info{};
    if (::fchmod(Fd, 0) != 0 || ::fstat(Fd, &info) != 0) return false;
    // Root gives the owner as well; anyone else stays its owner.
    if (::geteuid() == 0 && info.st_uid != Model.Owner && ::fchown(Fd, Model.Owner, static_cast<gid_t>(-1)) != 0)
        return false;
    if (::fstat(Fd, &info) != 0) return false;
    QStringList why;
    if (info.st_gid != Model.Group && ::fchown(Fd, static_cast<uid_t>(-1), Model.Group) != 0) {
        if (errno != EPERM) return false;
        why << QStringLiteral("user %1 may not give it the group %2").arg(KsUserName(info.st_uid), KsGroupName(Model.Group));
    }
    const bool group = why.isEmpty();
    mode_t special = From == KsAccessFrom::Folder ? 0 : Model.Mode & (S_ISUID | S_ISGID | S_ISVTX);
    if (info.st_uid != Model.Owner) special &= ~S_ISUID;
    if (!group) special &= ~S_ISGID;

    Access given{info.st_uid, info.st_gid, 0, {}};
    bool named = false;
    for (Entry e : Model.Entries) {
        // A file of a folder: read where the folder may be read or searched, write
        // where it may be written, never execute.
        if (From == KsAccessFrom::Folder) e.Bits = (e.Bits & W) | (e.Bits & (R | X) ? R : 0);
        // Another group than the model's, and everyone, write nothing.
        if (!group && (e.Tag == ACL_GROUP_OBJ || e.Tag == ACL_OTHER)) e.Bits &= ~W;
        named = named || e.Tag == ACL_USER || e.Tag == ACL_GROUP;
        given.Entries.append(e);
    }
    bool listed = setAccessList(Fd, given.Entries);
    if (!listed) {
        if (errno != ENOTSUP && errno != EOPNOTSUPP) return false;
        if (named) {
            // The mode alone, which names no user or group: only what the mask let
            // the group have, and no write for the group or for everyone.
            why << QStringLiteral("its disk takes no access list");
            const unsigned mask = maskOf(given);
            for (Entry& e : given.Entries) {
                if (e.Tag == ACL_GROUP_OBJ) e.Bits &= mask;
                if (e.Tag == ACL_GROUP_OBJ || e.Tag == ACL_OTHER) e.Bits &= ~W;
            }
            special &= ~S_ISGID;
        }
    }
    // The mode's group bits are the list's mask where it names anyone.
    const unsigned groupBits = listed && named ? maskOf(given) : bitsOf(given, ACL_GROUP_OBJ);
    *Mode = special | (bitsOf(given, ACL_USER_OBJ) << 6) | (groupBits << 3) | bitsOf(given, ACL_OTHER);
    *Narrowed = why.join(QStringLiteral(" and "));
    return true;
}

mode_t KsInstallationRights::FileMode() const
{
    return 0600;
}

KsPrepareFile KsInstallationRights::PrepareFile() const
{
    return [rights = *this](int Fd, mode_t* Mode) { return rights.prepare(Fd, false, Mode); };
}
