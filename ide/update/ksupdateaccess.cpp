/*
 * Works out and applies access rights for files and folders made inside an installation, based on
 * the program folder's POSIX access control list. Read captures the folder's owner, group and
 * entries through KsReadAccess and probes whether the file system answers list queries. MayChange
 * and GroupMayChange replay the system's list check to decide which users and groups may write and
 * enter the program folder. prepare uses those answers to give a new file or folder a list with
 * full rights for those judged able to change the program folder and none for others, using mode
 * bits alone where lists are unsupported. MakeFolder creates folders this way and removes what it
 * made when rights cannot be set, and WhyNotOwn says who else could write an existing path.
 */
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

// Permission bits in read, write, execute order as used by list entries and mode triplets; W|X is
// what changing a folder's contents needs.
constexpr unsigned R = 4, W = 2, X = 1;

QByteArray encoded(const QString& path)
{
    // Paths are cleaned, then converted to the local file-name encoding for system calls.
    return QFile::encodeName(QDir::cleanPath(path));
}

std::vector<char> nameBuffer(int which)
{
    // When sysconf reports no limit (-1), 16384 bytes are used.
    const long size = ::sysconf(which);
    return std::vector<char>(size > 0 ? std::size_t(size) : 16384);
}

// The groups of User by the group database: its own group and the others it is in.
std::vector<gid_t> groupsOf(uid_t user)
{
    std::vector<char> buffer = nameBuffer(_SC_GETPW_R_SIZE_MAX);
    struct passwd entry{};
    struct passwd* found = nullptr;
    // An unknown user or a failed lookup gives no groups, so the group entries of grants match
    // nothing.
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // The first call fails when 64 slots are too few and sets count to the number needed. A failed
    // retry keeps only the primary group.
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

bool has(unsigned bits, unsigned want)
{
    return (bits & want) == want;
}

// The system's access check of a path for User with Groups: whether it grants Want.
bool grants(const Access& access, uid_t user, const std::vector<gid_t>& groups, unsigned want)
{
    const unsigned mask = access.Mask();
    // The owner is judged only by the owner bits, a named user only by its masked entry; groups
    // are checked next and "other" only when no group matched. E.g. wanting W|X (3) with mask r-x
    // (5), a named group entry rwx gives 7&5=5, and 5&3=1 is not 3, so it is refused.
    if (user == access.Owner) return has(access.Bits(ACL_USER_OBJ), want);
    for (const Entry& e : access.Entries)
        if (e.Tag == ACL_USER && e.Id == user) return has(e.Bits & mask, want);
    bool matched = false;
    for (const Entry& e : access.Entries) {
        const bool group = (e.Tag == ACL_GROUP_OBJ && std::count(groups.cbegin(), groups.cend(), access.Group))
            || (e.Tag == ACL_GROUP && std::count(groups.cbegin(), groups.cend(), gid_t(e.Id)));
        if (!group) continue;
        // Any one matching group entry that grants is enough; a match that does not grant still
        // rules out "other".
        if (has(e.Bits & mask, want)) return true;
        matched = true;
    }
    return !matched && has(access.Bits(ACL_OTHER), want);
}

} // namespace

KsInstallationRights KsInstallationRights::Read(const QString& ProgramFolder, QString* Error)
{
    KsInstallationRights rights;
    rights.FPath = QDir::cleanPath(ProgramFolder);
    // FLists is only a probe: the list fetched is freed at once.
    rights.FValid = KsReadAccess(rights.FPath, &rights.FProgram);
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
    // Root and the folder's owner may always change it; anyone else is judged by the replayed
    // check for W|X.
    return User == 0 || User == FProgram.Owner || grants(FProgram, User, groupsOf(User), W | X);
}

bool KsInstallationRights::GroupMayChange(gid_t Group, const Access* Path) const
{
    if (!FValid) return false;
    const unsigned mask = FProgram.Mask();
    // The group must first be granted W|X by the owning-group entry or by its own named entry,
    // under the mask.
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
        // Refuses a group that contains a named user the program folder denies (other than root or
        // the owner), since the group's rights would let that user in. isMember comes last because
        // it queries the group database.
        return e.Tag == ACL_USER && e.Id != 0 && e.Id != FProgram.Owner && !has(e.Bits & mask, W | X) && !ownEntry(e.Id)
            && isMember(e.Id, Group);
    });
}

bool KsInstallationRights::MakesForAll() const
{
    // True only when lists are supported and "other" cannot change the program folder.
    return FValid && FLists && !has(FProgram.Bits(ACL_OTHER), W | X);
}

bool KsInstallationRights::ProcessMayChange() const
{
    // AT_EACCESS checks with the process's effective IDs, i.e. what this process may really do,
    // not the replayed list.
    return FValid && ::faccessat(AT_FDCWD, encoded(FPath).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

QString KsInstallationRights::whoElse(const Access& path, unsigned bits) const
{
    const unsigned mask = path.Mask();
    if (!MayChange(path.Owner))
        return QStringLiteral("it belongs to user %1, who may not change the program folder").arg(KsUserName(path.Owner));
    // "everyone" survives only if "other" and every user or group entry of the program folder
    // grant W|X under its mask.
    bool everyone = has(FProgram.Bits(ACL_OTHER), W | X);
    for (const Entry& e : FProgram.Entries)
        if (e.Tag != ACL_USER_OBJ && e.Tag != ACL_OTHER && e.Tag != ACL_MASK && !has(e.Bits & FProgram.Mask(), W | X))
            everyone = false;
    for (const Entry& e : path.Entries) {
        if (e.Tag == ACL_OTHER && has(e.Bits, bits) && !everyone)
            return QStringLiteral("everyone may write it, but not everyone may change the program folder");
        if (e.Tag == ACL_USER && has(e.Bits & mask, bits) && !MayChange(e.Id))
            return QStringLiteral("user %1 may write it but may not change the program folder").arg(KsUserName(e.Id));
        // Only the owning-group entry uses path.Group; for other tags the value is read only in
        // the group test.
        const gid_t group = e.Tag == ACL_GROUP_OBJ ? path.Group : gid_t(e.Id);
        if ((e.Tag == ACL_GROUP_OBJ || e.Tag == ACL_GROUP) && has(e.Bits & mask, bits) && !GroupMayChange(group, &path))
            return QStringLiteral("the members of group %1 may write it, but not all of them may change the program folder")
                .arg(KsGroupName(group));
    }
    // Empty means no one beyond those who may change the program folder can write the path.
    return {};
}

QString KsInstallationRights::WhyNotOwn(const QString& Path) const
{
    if (!FValid) return QStringLiteral("the access rights of the program folder cannot be read");
    struct stat info{};
    // lstat reports a symbolic link itself instead of following it.
    if (::lstat(encoded(Path).constData(), &info) != 0) return QStringLiteral("it does not exist");
    if (S_ISLNK(info.st_mode)) return QStringLiteral("it is a symbolic link");
    Access access;
    if (!KsReadAccess(Path, &access)) return QStringLiteral("its access rights cannot be read");
    // An existing path is judged for write access alone.
    return whoElse(access, W);
}

bool KsInstallationRights::prepare(int Fd, bool Folder, mode_t* Mode) const
{
    // Folders get rwx (7), files rw (6).
    const unsigned full = Folder ? R | W | X : R | W;
    // The program folder's group where this process may give it (a member, or root);
    // else the group the path got, which has a share only if all of it may change the
    // program folder.
    if (::fchown(Fd, static_cast<uid_t>(-1), FProgram.Group) != 0 && errno != EPERM) return false;
    struct stat info{};
    // Reads the owner and the group the path really has now.
    if (::fstat(Fd, &info) != 0) return false;
    // The users the program folder's list denies, each with an entry that grants
    // nothing, so that a group they are in may be given to its other members.
    Access denied{info.st_uid, info.st_gid, 0, {}};
    for (const Entry& e : FProgram.Entries)
        if (e.Tag == ACL_USER && e.Id != 0 && e.Id != info.st_uid && !MayChange(e.Id)) denied.Entries.append({ACL_USER, e.Id, 0});
    // Judged against denied, so a denied member with its own entry does not block the group.
    bool group = GroupMayChange(info.st_gid, &denied);
    QList<Entry> named;
    const auto add = [&](int tag, unsigned id) {
        // Each tag and id is added once, always with full rights.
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
    // Deny entries are needed only when some group receives rights, since a group is the only way
    // those users could get in.
    if (groups) named << denied.Entries;

    // E.g. a file whose group qualifies plus one named user gives owner rw, group rw, other none,
    // that user rw and mask rw. The mask is added only with named entries, as the list format
    // requires.
    QList<Entry> entries = {{ACL_USER_OBJ, 0, full}, {ACL_GROUP_OBJ, 0, group ? full : 0}, {ACL_OTHER, 0, 0}};
    if (!named.isEmpty()) entries << named << Entry{ACL_MASK, 0, full};
    // Setting the list also drops what a default list of the folder above gave.
    if (!KsSetAccessList(Fd, entries)) {
        // Only lack of list support falls back; any other failure fails the whole preparation.
        if (errno != ENOTSUP && errno != EOPNOTSUPP) return false;
        // A file system without access lists: the mode alone, which denies nobody.
        named.clear();
        // Without lists no deny entries exist, so the group is judged without exemptions.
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
    // Made as 0700 so no one else can enter before its rights are set.
    if (::mkdir(path.constData(), 0700) != 0) {
        const int error = errno;
        struct stat info{};
        // An existing real directory is accepted with its rights unchanged; a symbolic link or
        // other file counts as ENOTDIR.
        if (error == EEXIST && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
        return fail(error == EEXIST ? ENOTDIR : error);
    }
    // O_NOFOLLOW and O_DIRECTORY make sure the rights go to a directory at that name, not through
    // a link.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    mode_t mode = 0700;
    const bool ok = fd >= 0 && prepare(fd, true, &mode) && ::fchmod(fd, mode) == 0;
    // Saved before close, which may change errno.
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
    // Path must start with Base; e.g. Base /opt/k and Path /opt/k/a/b give "/a/b", so /opt/k/a and
    // then /opt/k/a/b are made, while Base itself is not created.
    const QString rest = QDir::cleanPath(Path).mid(base.size());
    QString folder = base;
    for (const QString& segment : rest.split(u'/', Qt::SkipEmptyParts)) {
        folder += u'/' + segment;
        if (!MakeFolder(folder, Error)) return false;
    }
    return true;
}

mode_t KsInstallationRights::FileMode() const
{
    // New files start readable and writable by their owner alone, before prepare widens their
    // rights.
    return 0600;
}

KsPrepareFile KsInstallationRights::PrepareFile() const
{
    // The copy lets the callback outlive this object.
    return [rights = *this](int Fd, mode_t* Mode) { return rights.prepare(Fd, false, Mode); };
}
