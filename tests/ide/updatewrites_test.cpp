// Every file the update writes, as the system sees it happen: a whole check,
// download and install under umask 000, with the calls that make, write, rename,
// remove and sync files watched from inside this process. Each file has its final
// permissions from its creation on (never more than them, and all of them at its
// first byte), and each record the next start relies on (the journal, its commit,
// the waiting release's record, the stored list) is changed only once every folder
// an earlier step changed has been synced.
#include "ksatomicfile.h"
#include "ksinternet.h"
#include "ksshellutils.h"
#include "ksupdatefiles.h"
#include "ksupdateinstall.h"
#include "ksupdatemanifest.h"
#include "ufrmupdatefiles.h"
#include "updatestudiotest.h"
#include "updatetestkit.h"

#include "kspaths.h"
#include "ksprompt.h"
#include "ksregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One call seen below the watched folder.
struct Seen {
    // Create and FirstWrite store the file's mode as fstat reports it at that moment, and Close
    // stores the mode it ends with; Rename puts the target in To; Fd is set only for calls made on
    // an open file.
    enum Kind { Create, FirstWrite, Close, Rename, Remove, MakeFolder, RemoveFolder, SyncFolder } What;
    std::string Path, To;
    mode_t Mode = 0;
    int Fd = -1;
};

// Shared by every hook in the process. Below holds absolute folder paths, each ending in '/'.
// Unwritten and Created hold descriptors opened as new files that have not yet been written to or
// closed.
struct Watch {
    std::mutex Lock;
    std::vector<std::string> Below; // empty: not watching
    std::vector<Seen> Calls;
    std::vector<int> Unwritten; // created, not written yet
    std::vector<int> Created;
};
// A function-local static, so hooks called during start-up before main still find it built.
Watch& watch()
{
    static Watch w;
    return w;
}

std::string pathOf(int fd)
{
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink doesn't add a terminating zero, so the string is made from the returned length; a
    // failed lookup gives an empty path.
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

std::string absolute(const char* path)
{
    // Relative paths are joined with the working folder, the same way the kernel resolves them for
    // the plain calls.
    if (path[0] == '/') return path;
    char here[4096];
    return std::string(::getcwd(here, sizeof here) ? here : "") + '/' + path;
}

// The full path of Path taken in the folder open as Dir (AT_FDCWD: the working folder).
std::string absoluteAt(int dir, const char* path)
{
    // With a folder descriptor the path is resolved against that folder's own path, which is read
    // back through /proc.
    return path[0] == '/' || dir == AT_FDCWD ? absolute(path) : pathOf(dir) + '/' + path;
}

// Whether Path is a watched folder or below one.
bool watched(const std::string& path)
{
    // Appending '/' lets a watched folder match itself: with Below "/tmp/p/", "/tmp/p" matches,
    // while "/tmp/px" gives "/tmp/px/", which does not.
    for (const std::string& below : watch().Below)
        if ((path + '/').compare(0, below.size(), below) == 0) return true;
    return false;
}

void note(Seen seen)
{
    std::lock_guard<std::mutex> guard(watch().Lock);
    // A rename is kept if either end is watched, so moves into or out of a watched folder are both
    // seen.
    if (watched(seen.Path) || watched(seen.To)) watch().Calls.push_back(std::move(seen));
}

mode_t modeOf(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_mode : 0;
}

// The C library's own function Name.
#define KS_REAL(type, name) static const auto real_##name = reinterpret_cast<type>(::dlsym(RTLD_NEXT, #name))

// A new file: noted with its mode as it was created.
int created(int fd, int flags, bool existed)
{
    // Outside a watch, or on a failed open, the descriptor passes through unchanged.
    if (fd < 0 || watch().Below.empty()) return fd;
    // O_TMPFILE shares bits with O_DIRECTORY, so the whole mask is compared; a file opened with
    // O_CREAT counts as new only when it did not exist before the call.
    if (((flags & O_CREAT) && !existed) || (flags & O_TMPFILE) == O_TMPFILE) {
        const std::string path = pathOf(fd);
        if (!watched(path)) return fd;
        // note takes the lock itself and std::mutex isn't recursive, so the lock is taken only
        // after the note.
        note({Seen::Create, path, {}, modeOf(fd), fd});
        std::lock_guard<std::mutex> guard(watch().Lock);
        watch().Unwritten.push_back(fd);
        watch().Created.push_back(fd);
    }
    return fd;
}

bool exists(int dirfd, const char* path)
{
    struct stat info {};
    return ::fstatat(dirfd, path, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether a call that may create Path will create it.
bool creates(int dirfd, const char* path, int flags)
{
    // Must be asked before the real open, because after it the file exists whether or not the open
    // created it.
    return !watch().Below.empty() && (flags & O_CREAT) && !exists(dirfd, path);
}

mode_t modeArgument(int flags, va_list arguments)
{
    // A mode_t passed through the variadic arguments arrives promoted to int, and it is present
    // only when the file may be created.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

void wrote(int fd)
{
    if (watch().Below.empty()) return;
    std::unique_lock<std::mutex> guard(watch().Lock);
    auto& unwritten = watch().Unwritten;
    const auto at = std::find(unwritten.begin(), unwritten.end(), fd);
    if (at == unwritten.end()) return;
    unwritten.erase(at);
    // Released before note, which takes the same lock again.
    guard.unlock();
    note({Seen::FirstWrite, pathOf(fd), {}, modeOf(fd), fd});
}

} // namespace

// The calls this test watches, in front of the C library's.
extern "C" {
// Replaces the C library's open for the whole process, including Qt and the code under test; the
// real call is found with dlsym(RTLD_NEXT) on its first use.
#define KS_OPEN(name)                                                                                        \
    int name(const char* path, int flags, ...)                                                              \
    {                                                                                                        \
        KS_REAL(int (*)(const char*, int, ...), name);                                                       \
        va_list arguments;                                                                                   \
        va_start(arguments, flags);                                                                          \
        const mode_t mode = modeArgument(flags, arguments);                                                  \
        va_end(arguments);                                                                                   \
        const bool creating = creates(AT_FDCWD, path, flags);                                                \
        return created(real_##name(path, flags, mode), flags, !creating);                                    \
    }
#define KS_OPENAT(name)                                                                                      \
    int name(int dirfd, const char* path, int flags, ...)                                                   \
    {                                                                                                        \
        KS_REAL(int (*)(int, const char*, int, ...), name);                                                  \
        va_list arguments;                                                                                   \
        va_start(arguments, flags);                                                                          \
        const mode_t mode = modeArgument(flags, arguments);                                                  \
        va_end(arguments);                                                                                   \
        const bool creating = creates(dirfd, path, flags);                                                   \
        return created(real_##name(dirfd, path, flags, mode), flags, !creating);                             \
    }
// Both the plain and the 64-bit variants are replaced, so every way the C library can be reached
// to open a file is covered.
KS_OPEN(open)
KS_OPEN(open64)
KS_OPENAT(openat)
KS_OPENAT(openat64)

ssize_t write(int fd, const void* data, size_t size)
{
    KS_REAL(ssize_t (*)(int, const void*, size_t), write);
    // Only the first write to a newly created descriptor is noted, with the file's mode at that
    // point.
    wrote(fd);
    return real_write(fd, data, size);
}
ssize_t pwrite(int fd, const void* data, size_t size, off_t at)
{
    KS_REAL(ssize_t (*)(int, const void*, size_t, off_t), pwrite);
    wrote(fd);
    return real_pwrite(fd, data, size, at);
}
ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at)
{
    KS_REAL(ssize_t (*)(int, const void*, size_t, off64_t), pwrite64);
    wrote(fd);
    return real_pwrite64(fd, data, size, at);
}
int close(int fd)
{
    KS_REAL(int (*)(int), close);
    // The note is made before the real close, because pathOf and modeOf need the descriptor to
    // still be open.
    if (!watch().Below.empty()) {
        std::unique_lock<std::mutex> guard(watch().Lock);
        auto& made = watch().Created;
        const auto at = std::find(made.begin(), made.end(), fd);
        if (at != made.end()) {
            made.erase(at);
            auto& unwritten = watch().Unwritten;
            // A file that is closed without ever being written leaves nothing behind in Unwritten,
            // so a reused descriptor number starts clean.
            unwritten.erase(std::remove(unwritten.begin(), unwritten.end(), fd), unwritten.end());
            guard.unlock();
            note({Seen::Close, pathOf(fd), {}, modeOf(fd), fd});
        }
    }
    return real_close(fd);
}
int rename(const char* from, const char* to)
{
    KS_REAL(int (*)(const char*, const char*), rename);
    const int result = real_rename(from, to);
    // Only successful renames are noted; a relative name is resolved against the working folder at
    // the time of the call.
    if (result == 0) note({Seen::Rename, absolute(from), absolute(to)});
    return result;
}
int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    KS_REAL(int (*)(int, const char*, int, const char*), renameat);
    const int result = real_renameat(fromDir, from, toDir, to);
    if (result == 0) note({Seen::Rename, absoluteAt(fromDir, from), absoluteAt(toDir, to)});
    return result;
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    KS_REAL(int (*)(int, const char*, int, const char*, unsigned), renameat2);
    const int result = real_renameat2(fromDir, from, toDir, to, flags);
    if (result == 0) note({Seen::Rename, absoluteAt(fromDir, from), absoluteAt(toDir, to)});
    return result;
}
int unlinkat(int dir, const char* path, int flags)
{
    KS_REAL(int (*)(int, const char*, int), unlinkat);
    // The full path is taken before the removal.
    const std::string full = absoluteAt(dir, path);
    const int result = real_unlinkat(dir, path, flags);
    // AT_REMOVEDIR marks the removal of a folder, which the second check treats the same way as
    // the removal of a file.
    if (result == 0) note({flags & AT_REMOVEDIR ? Seen::RemoveFolder : Seen::Remove, full});
    return result;
}
int mkdirat(int dir, const char* path, mode_t mode)
{
    KS_REAL(int (*)(int, const char*, mode_t), mkdirat);
    const int result = real_mkdirat(dir, path, mode);
    if (result == 0) note({Seen::MakeFolder, absoluteAt(dir, path)});
    return result;
}
int unlink(const char* path)
{
    KS_REAL(int (*)(const char*), unlink);
    const int result = real_unlink(path);
    if (result == 0) note({Seen::Remove, absolute(path)});
    return result;
}
int mkdir(const char* path, mode_t mode)
{
    KS_REAL(int (*)(const char*, mode_t), mkdir);
    const int result = real_mkdir(path, mode);
    if (result == 0) note({Seen::MakeFolder, absolute(path)});
    return result;
}
int rmdir(const char* path)
{
    KS_REAL(int (*)(const char*), rmdir);
    const int result = real_rmdir(path);
    if (result == 0) note({Seen::RemoveFolder, absolute(path)});
    return result;
}
int fsync(int fd)
{
    KS_REAL(int (*)(int), fsync);
    const int result = real_fsync(fd);
    // Only syncs of folders are noted; a sync of a file doesn't make its folder's entries durable.
    if (result == 0 && S_ISDIR(modeOf(fd))) note({Seen::SyncFolder, pathOf(fd)});
    return result;
}
}

namespace {

std::string folderOf(const std::string& path)
{
    // Cuts at the last '/': "/p/Update/a.xml" gives "/p/Update".
    return path.substr(0, path.find_last_of('/'));
}

std::string nameOf(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

// The records a start of the studio or the updater reads to know where a run stands.
bool isRecord(const std::string& path)
{
    // Exact base names, so any folder holding one of these names counts, but temporary names next
    // to them do not.
    for (const char* name : {"ksupdater.journal", "ksupdater.committed", "ksupdate.ready", "kssupdate.xml", "kssupdate.xml.sig"})
        if (nameOf(path) == name) return true;
    return false;
}

// A download's own folder, or what is in it: what a stop leaves there is thrown away.
bool isStaging(const std::string& path)
{
    // Entries under a download folder are not required to be synced, because a stopped run throws
    // them away.
    return path.find("/.download-") != std::string::npos;
}

class UpdateWrites : public UpdateStudio {
protected:
    // Writes first, then sets the permissions, so these files are made before the watch starts and
    // aren't counted.
    static void Write(const QString& path, const QByteArray& data, QFile::Permissions permissions)
    {
        UpdateStudio::Write(path, data);
        QFile::setPermissions(path, permissions);
    }

    QTemporaryDir m_user;
};

TEST_F(UpdateWrites, EveryFileHasItsPermissionsFromItsCreationAndEveryRecordWaitsForTheDisk)
{
    // That is 0755 for the program folder and its programs; the old grid file gets 0640.
    const QFile::Permissions program = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QString folder = QDir::cleanPath(ProgramFolder());
    ASSERT_TRUE(QFile::setPermissions(folder, program));
    Write(folder + "/KSStudio", "old studio", program);
    Write(folder + "/System/Grid/kestrovasdk.js", "old grid", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    Publish({Offer("", "KSStudio", "new studio", ""), Offer("System/Grid", "kestrovasdk.js", "new grid", ""),
             Offer("System/Tree", "kestrovasdk.js", "new tree", "")},
            2);

    // With no umask, any bit a creation asks for shows up in the file's mode, so a file made too
    // open can't be hidden by the process mask.
    const mode_t umask = ::umask(0);
    const std::string below = QFile::encodeName(folder).toStdString() + '/';
    // The user's folder is watched so that a project saved through WriteFileAtomic is held to the
    // same rules.
    watch().Below = {below, QFile::encodeName(m_user.path()).toStdString() + '/'};
    QString error;
    // The whole run goes in order, from check through list, download and install to save, all
    // under the watch; the results are asserted only after the watch stops, so gtest's own files
    // are never noted.
    const bool checked = CanInstallUpdates(&error);
    const int fetched = FetchUpdateManifest({});
    bool waiting = false;
    {
        TfrmUpdateFiles dialog;
        dialog.show();
        dialog.UpdateButton()->click();
        // Read inside the block, while the dialog still exists, so its destruction and any files
        // it writes also fall under the watch.
        waiting = dialog.RestartFlag();
    }
    const TksInstallReport report = InstallPendingUpdates(m_key.PublicKey());
    const bool saved = WriteFileAtomic(m_user.filePath("project.ksg"), "a project");
    watch().Below.clear();
    ::umask(umask);
    ASSERT_TRUE(checked) << error.toStdString();
    ASSERT_EQ(fetched, kdrOK);
    ASSERT_TRUE(waiting);
    ASSERT_TRUE(report.Success) << report.Error.toStdString();
    ASSERT_TRUE(saved);
    // With the execute bits masked out, the new tree file ends at 0644, because the program
    // folder's own permissions of 0755 limit what it gets.
    ASSERT_EQ(QFile(folder + "/System/Tree/kestrovasdk.js").permissions() & program & ~QFile::ExeOwner & ~QFile::ExeGroup
                  & ~QFile::ExeOther,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    // Each file: created with no more than it ends with, and all of it at its first byte.
    std::map<int, Seen> creation, firstWrite;
    int files = 0;
    // Descriptors are reused, so a new Create replaces any earlier record kept under the same
    // number.
    for (const Seen& s : watch().Calls) {
        if (s.What == Seen::Create) {
            creation[s.Fd] = s;
            firstWrite.erase(s.Fd);
            ++files;
        }
        if (s.What == Seen::FirstWrite) firstWrite[s.Fd] = s;
        if (s.What != Seen::Close || !creation.count(s.Fd)) continue;
        const Seen made = creation[s.Fd];
        SCOPED_TRACE(made.Path + " (" + s.Path + " when closed)");
        // The mode at close is the one the file ends with.
        const mode_t final = s.Mode & 07777;
        // Fails if creation granted any bit that the final mode lacks, such as 0666 at creation
        // when the file ends at 0644.
        EXPECT_EQ(made.Mode & 07777 & ~final, 0u) << std::oct << (made.Mode & 07777) << " at its creation, " << final << " at last";
        if (firstWrite.count(s.Fd)) EXPECT_EQ(firstWrite[s.Fd].Mode & 07777, final) << std::oct << "at its first byte";
        // Only its owner may write what the update keeps for this program folder, whose
        // group may not change it; nobody else may write an installed file.
        if (made.Path.compare(0, below.size() + 7, below + "Update/") == 0) EXPECT_EQ(final & 077, 0u) << std::oct << final;
        // Every file under the program folder, Update included, must end with no write bit for
        // group or others.
        if (made.Path.compare(0, below.size(), below) == 0) EXPECT_EQ(final & 022, 0u) << std::oct << final;
        creation.erase(s.Fd);
    }
    EXPECT_TRUE(creation.empty()) << creation.begin()->second.Path << " is not closed";
    // A lower bound that only shows the watch saw the run; the message lists the kinds of files
    // expected.
    EXPECT_GE(files, 15) << "the list and its signature, the lock, packages and their unpacked files, the ready "
                            "record, journals, copies and a project";

    // Each record changes only once every folder an earlier step changed is synced, and
    // nothing is left unsynced at the end.
    std::set<std::string> unsynced;
    int records = 0;
    // Replays the calls in order, tracking the folders whose entries changed since they were last
    // synced.
    for (const Seen& s : watch().Calls) {
        std::vector<std::string> changed; // the entries made, renamed or removed
        if (s.What == Seen::Rename) changed = {s.Path, s.To};
        if (s.What == Seen::Remove || s.What == Seen::MakeFolder || s.What == Seen::RemoveFolder) changed = {s.Path};
        if (s.What == Seen::SyncFolder) unsynced.erase(s.Path);
        const std::string& name = s.What == Seen::Rename ? s.To : s.Path;
        // A change to a record under the program folder counts only when no folder changed by an
        // earlier step is left unsynced.
        if (!changed.empty() && isRecord(name) && name.compare(0, below.size(), below) == 0) {
            ++records;
            EXPECT_TRUE(unsynced.empty()) << "before " << name << ": " << *unsynced.begin() << " is not synced";
        }
        for (const std::string& entry : changed)
            if (!isStaging(entry) && entry.compare(0, below.size(), below) == 0) unsynced.insert(folderOf(entry));
    }
    EXPECT_TRUE(unsynced.empty()) << *unsynced.begin() << " is not synced at the end";
    // Again a lower bound, counting the changes to the records made under the program folder.
    EXPECT_GE(records, 8) << "the list, its signature, the release's record, journals, the commit";
}

} // namespace
