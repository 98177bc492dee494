#include "ksregistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

struct KsRegistry::Key {
    QString name;
    std::vector<std::pair<QString, QString>> values; // name ("" = default), text
    std::vector<std::unique_ptr<Key>> subkeys;
    // The subkeys and the values by case-folded name: a hive with many sibling keys, or
    // many values in one key, reads in linear time.
    std::unordered_map<QString, Key*> index;
    std::unordered_map<QString, std::size_t> valueIndex; // position in values

    Key() = default;
    Key(Key&&) = default;
    Key& operator=(Key&&) = default;
    // Frees the subtree without recursing once per level.
    ~Key()
    {
        std::vector<std::unique_ptr<Key>> pending = std::move(subkeys);
        while (!pending.empty()) {
            std::unique_ptr<Key> k = std::move(pending.back());
            pending.pop_back();
            for (auto& sub : k->subkeys) pending.push_back(std::move(sub));
            k->subkeys.clear();
        }
    }

    Key* child(const QString& n) const
    {
        const auto it = index.find(n.toCaseFolded());
        return it == index.end() ? nullptr : it->second;
    }
    Key* childOrNew(const QString& n)
    {
        if (Key* k = child(n)) return k;
        subkeys.push_back(std::make_unique<Key>());
        subkeys.back()->name = n;
        index.emplace(n.toCaseFolded(), subkeys.back().get());
        return subkeys.back().get();
    }
    void removeChild(const QString& n)
    {
        const auto it = index.find(n.toCaseFolded());
        if (it == index.end()) return;
        const Key* k = it->second;
        index.erase(it);
        subkeys.erase(std::find_if(subkeys.begin(), subkeys.end(), [k](const auto& s) { return s.get() == k; }));
    }
    std::pair<QString, QString>* findValue(const QString& n)
    {
        const auto it = valueIndex.find(n.toCaseFolded());
        return it == valueIndex.end() ? nullptr : &values[it->second];
    }
    void addValue(const QString& n, const QString& text)
    {
        valueIndex.emplace(n.toCaseFolded(), values.size());
        values.emplace_back(n, text);
    }
    bool removeValue(const QString& n)
    {
        const auto it = valueIndex.find(n.toCaseFolded());
        if (it == valueIndex.end()) return false;
        const std::size_t at = it->second;
        valueIndex.erase(it);
        values.erase(values.begin() + std::ptrdiff_t(at));
        for (auto& [folded, position] : valueIndex)
            if (position > at) --position;
        return true;
    }
    std::vector<Key*> sortedSubkeys() const
    {
        std::vector<Key*> r;
        for (const auto& k : subkeys) r.push_back(k.get());
        std::stable_sort(r.begin(), r.end(), [](const Key* a, const Key* b) {
            return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
        });
        return r;
    }
};

namespace {

// What identifies one version of a hive file on disk.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size
               && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp stampOf(const QString& file)
{
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0) {
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtime = st.st_mtim;
    }
    return s;
}

QString configFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/kestrova-studio");
}

const char* rootName(RegistryRoot root)
{
    return root == HKEY_CLASSES_ROOT ? "HKEY_CLASSES_ROOT" : "HKEY_CURRENT_USER";
}

// Deeper key paths are refused, in files and in calls.
constexpr int kMaxKeyDepth = 512;

// Splits a key path into its names; false for an invalid path.
bool splitPath(const QString& path, QStringList& names)
{
    QString p = path;
    while (p.startsWith(QLatin1Char('\\'))) p.remove(0, 1);
    while (p.endsWith(QLatin1Char('\\'))) p.chop(1);
    names.clear();
    if (p.isEmpty()) return true;
    names = p.split(QLatin1Char('\\'));
    if (names.size() > kMaxKeyDepth) return false;
    for (const QString& n : names) {
        if (n.isEmpty()) return false;
        for (QChar c : n)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    }
    return true;
}

// --- text form ---------------------------------------------------------------------

QString quote(const QString& text)
{
    QString r;
    r.reserve(text.size() + 2);
    r += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': r += QLatin1String("\\\\"); break;
        case '"': r += QLatin1String("\\\""); break;
        case '\n': r += QLatin1String("\\n"); break;
        case '\r': r += QLatin1String("\\r"); break;
        case '\t': r += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                r += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    r += QLatin1Char('"');
    return r;
}

// Reads a quoted text starting at line[pos] == '"'; pos ends after the closing quote.
// False for a text that is not closed or longer than KsRegistry::maxValueLength.
bool unquote(QStringView line, qsizetype& pos, QString& out)
{
    out.clear();
    if (pos >= line.size() || line[pos] != QLatin1Char('"')) return false;
    for (++pos; pos < line.size(); ++pos) {
        if (out.size() > KsRegistry::maxValueLength) return false;
        const QChar c = line[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++pos >= line.size()) return false;
        switch (line[pos].unicode()) {
        case '\\': out += QLatin1Char('\\'); break;
        case '"': out += QLatin1Char('"'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'x': {
            bool ok = false;
            const int code = line.mid(pos + 1, 2).toInt(&ok, 16);
            if (!ok || pos + 2 >= line.size()) return false;
            out += QChar(code);
            pos += 2;
            break;
        }
        default: return false;
        }
    }
    return false;
}

bool writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += n;
    }
    return true;
}

// Holds an exclusive lock on the hive's lock file for the lifetime of the object.
class WriterLock {
public:
    explicit WriterLock(const QString& file)
    {
        m_fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {}
        }
    }
    ~WriterLock()
    {
        if (m_fd >= 0) ::close(m_fd); // closing releases the lock
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace

struct KsRegistry::Hive {
    RegistryRoot root;
    QString file;       // the file the content was read from
    FileStamp stamp;    // its state when read or written last
    bool loaded = false;
    bool unreadable = false; // the file exists but could not be read: never overwrite it
    QStringList setAsideFiles; // damaged files renamed away, not yet reported
    int updateDepth = 0;     // open KsRegistryUpdate objects
    std::unique_ptr<WriterLock> updateLock;
    bool dirty = false;      // changed inside an update, not yet written
    Key top;

    void load()
    {
        top = Key();
        stamp = stampOf(file);
        loaded = true;
        unreadable = false;
        if (!stamp.exists) return;
        QFile f(file);
        QByteArray bytes;
        if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
        if (!f.isOpen() || f.error() != QFileDevice::NoError) {
            unreadable = true;
            return;
        }
        if (!parse(bytes)) setAside();
    }

    // Reads the text form into top, line by line: a line that is neither a comment, a
    // key nor a value is skipped, and so are the values after a key line that cannot be
    // used (a key deeper than kMaxKeyDepth among them); a value line keeps its value but
    // not text after the closing quote. Answers false when anything was skipped or the
    // bytes are not UTF-8: the next write would lose it.
    bool parse(const QByteArray& bytes)
    {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(bytes);
        bool clean = !decoder.hasError();
        Key* current = &top;
        for (const QStringView raw : QStringView(text).tokenize(QLatin1Char('\n'))) {
            QStringView line = raw;
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
            if (line.startsWith(QLatin1Char('['))) {
                while (line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('\t'))) line.chop(1);
                QStringList names;
                current = nullptr; // the values of an unreadable key line are skipped
                if (line.endsWith(QLatin1Char(']')) && splitPath(line.mid(1, line.size() - 2).toString(), names)) {
                    current = &top;
                    for (const QString& n : names) current = current->childOrNew(n);
                } else {
                    clean = false;
                }
                continue;
            }
            qsizetype pos = 0;
            QString name, value;
            const bool isDefault = line.startsWith(QLatin1String("@="));
            if (isDefault) pos = 1;
            if (!current || (!isDefault && (!unquote(line, pos, name) || name.isEmpty()))
                || pos >= line.size() || line[pos] != QLatin1Char('=') || !unquote(line, ++pos, value)) {
                clean = false;
                continue;
            }
            // Text after the closing quote is not kept, and of a value named twice only
            // the last one is.
            if (!line.mid(pos).trimmed().isEmpty()) clean = false;
            if (auto* v = current->findValue(name)) {
                v->second = value;
                clean = false;
            } else {
                current->addValue(name, value);
            }
        }
        return clean;
    }

    // Renames a damaged hive file to "<file>.bad-<date and time>", so that the next
    // write, which holds only what could be read, never replaces it. When the rename
    // fails, the file is treated as unreadable and never overwritten.
    void setAside()
    {
        const QString stampText = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = file + QLatin1String(".bad-") + stampText;
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = file + QLatin1String(".bad-") + stampText + QLatin1Char('-') + QString::number(n);
        if (::rename(QFile::encodeName(file).constData(), QFile::encodeName(aside).constData()) != 0) {
            unreadable = true;
            return;
        }
        setAsideFiles.append(aside);
        stamp = stampOf(file);
    }

    void refresh()
    {
        const QString wanted = hiveFileName(root);
        if (!loaded || wanted != file || !(stampOf(wanted) == stamp)) {
            file = wanted;
            load();
        }
    }

    // Appends the text form of `top` and of all its subkeys, each key after its
    // parent and its subkeys sorted by name (an explicit stack: no recursion per level).
    static void write(QString& out, const Key& top)
    {
        struct Pending {
            const Key* key;
            QString path;
        };
        std::vector<Pending> stack{{&top, QString()}};
        while (!stack.empty()) {
            const Pending at = std::move(stack.back());
            stack.pop_back();
            if (at.key != &top) out += QLatin1Char('\n');
            if (!at.path.isEmpty() || !at.key->values.empty()) out += QLatin1Char('[') + at.path + QLatin1String("]\n");
            for (const auto& [name, text] : at.key->values) {
                out += name.isEmpty() ? QStringLiteral("@") : quote(name);
                out += QLatin1Char('=') + quote(text) + QLatin1Char('\n');
            }
            const std::vector<Key*> subs = at.key->sortedSubkeys();
            for (auto it = subs.rbegin(); it != subs.rend(); ++it)
                stack.push_back({*it, at.path.isEmpty() ? (*it)->name : at.path + QLatin1Char('\\') + (*it)->name});
        }
    }

    bool save()
    {
        QString text = QStringLiteral("; %1\n").arg(QLatin1String(rootName(root)));
        write(text, top);
        const QByteArray data = text.toUtf8();

        const QByteArray target = QFile::encodeName(file);
        QByteArray temp = target + ".XXXXXX";
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        ok = ok && ::rename(temp.constData(), target.constData()) == 0;
        if (!ok) {
            ::unlink(temp.constData());
            return false;
        }
        stamp = stampOf(file);
        return true;
    }

    // The key at `names`, or null.
    Key* find(const QStringList& names)
    {
        Key* k = &top;
        for (const QString& n : names)
            if (!(k = k->child(n))) return nullptr;
        return k;
    }
};

KsRegistry::KsRegistry()
{
    for (RegistryRoot r : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER}) {
        m_hives[r] = std::make_unique<Hive>();
        m_hives[r]->root = r;
    }
}

KsRegistry::~KsRegistry() = default;

KsRegistry& KsRegistry::instance()
{
    static KsRegistry registry;
    return registry;
}

QString KsRegistry::hiveFileName(RegistryRoot root)
{
    return configFolder() + QLatin1Char('/') + QLatin1String(rootName(root)) + QLatin1String(".reg");
}

KsRegistry::Hive& KsRegistry::slot(RegistryRoot root)
{
    return *m_hives[root == HKEY_CLASSES_ROOT ? HKEY_CLASSES_ROOT : HKEY_CURRENT_USER];
}

KsRegistry::Hive& KsRegistry::hive(RegistryRoot root)
{
    Hive& h = slot(root);
    h.refresh();
    return h;
}

// Takes the lock that serialises the writers of a hive across processes; null when
// the folder of the hives cannot be made.
namespace {
std::unique_ptr<WriterLock> lockHive(RegistryRoot root)
{
    const QString folder = QFileInfo(KsRegistry::hiveFileName(root)).absolutePath();
    if (!QDir().mkpath(folder)) return nullptr;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return std::make_unique<WriterLock>(folder + QLatin1String("/.") + QLatin1String(rootName(root)) + QLatin1String(".lock"));
}
} // namespace

// Runs fn(hive, names) under the writer lock on a freshly read hive. fn answers -1 for
// failure (nothing to write), 0 for success without a change, 1 for a change to save.
// Inside an update the lock is already held and the change is saved when it ends.
template <class Fn>
bool KsRegistry::change(RegistryRoot root, const QString& path, Fn fn)
{
    QStringList names;
    if (!splitPath(path, names)) return false;
    QMutexLocker guard(&m_mutex);
    Hive& h = slot(root);
    std::unique_ptr<WriterLock> lock;
    if (h.updateDepth == 0 && !(lock = lockHive(root))) return false;
    h.refresh();
    if (h.unreadable) return false;
    const int result = fn(h, names);
    if (result <= 0) return result == 0;
    if (h.updateDepth > 0) {
        h.dirty = true;
        return true;
    }
    if (h.save()) return true;
    h.load(); // drop the change that could not be written
    return false;
}

void KsRegistry::beginUpdate(RegistryRoot root)
{
    QMutexLocker guard(&m_mutex);
    Hive& h = slot(root);
    if (h.updateDepth++ > 0) return;
    h.updateLock = lockHive(root);
    h.dirty = false;
}

bool KsRegistry::endUpdate(RegistryRoot root)
{
    QMutexLocker guard(&m_mutex);
    Hive& h = slot(root);
    if (h.updateDepth == 0 || --h.updateDepth > 0) return true;
    bool ok = true;
    if (h.dirty) {
        ok = h.updateLock && !h.unreadable && h.save();
        if (!ok) h.load(); // drop the changes that could not be written
    }
    h.dirty = false;
    h.updateLock.reset();
    return ok;
}

KsRegistryUpdate::KsRegistryUpdate(RegistryRoot root) : m_root(root)
{
    KsRegistry::instance().beginUpdate(root);
}

KsRegistryUpdate::~KsRegistryUpdate() { commit(); }

bool KsRegistryUpdate::commit()
{
    if (!m_open) return true;
    m_open = false;
    return KsRegistry::instance().endUpdate(m_root);
}

bool KsRegistry::keyExists(RegistryRoot root, const QString& path)
{
    QStringList names;
    if (!splitPath(path, names)) return false;
    QMutexLocker guard(&m_mutex);
    return hive(root).find(names) != nullptr;
}

bool KsRegistry::createKey(RegistryRoot root, const QString& path)
{
    // Readers open their key with createKey on every use: a key that exists already
    // needs neither the writer lock nor a look at the folder.
    if (QStringList names; splitPath(path, names) && !names.isEmpty()) {
        QMutexLocker guard(&m_mutex);
        if (hive(root).find(names)) return true;
    }
    return change(root, path, [](Hive& h, const QStringList& names) {
        if (h.find(names)) return 0;
        Key* k = &h.top;
        for (const QString& n : names) k = k->childOrNew(n);
        return 1;
    });
}

bool KsRegistry::deleteKey(RegistryRoot root, const QString& path)
{
    return change(root, path, [](Hive& h, const QStringList& names) {
        if (names.isEmpty()) return -1;
        Key* parent = h.find(names.mid(0, names.size() - 1));
        if (!parent) return -1;
        if (!parent->child(names.last())) return -1;
        parent->removeChild(names.last());
        return 1;
    });
}

bool KsRegistry::readValue(RegistryRoot root, const QString& path, const QString& name, QString* value)
{
    QStringList names;
    if (!splitPath(path, names)) return false;
    QMutexLocker guard(&m_mutex);
    Key* k = hive(root).find(names);
    auto* v = k ? k->findValue(name) : nullptr;
    if (!v) return false;
    if (value) *value = v->second;
    return true;
}

QString KsRegistry::value(RegistryRoot root, const QString& path, const QString& name, const QString& fallback)
{
    QString v;
    return readValue(root, path, name, &v) ? v : fallback;
}

bool KsRegistry::writeValue(RegistryRoot root, const QString& path, const QString& name, const QString& value)
{
    if (name.size() > maxValueLength || value.size() > maxValueLength) return false;
    return change(root, path, [&](Hive& h, const QStringList& names) {
        Key* k = &h.top;
        for (const QString& n : names) k = k->childOrNew(n);
        if (auto* v = k->findValue(name)) {
            if (v->second == value) return 0;
            v->second = value;
        } else {
            k->addValue(name, value);
        }
        return 1;
    });
}

bool KsRegistry::deleteValue(RegistryRoot root, const QString& path, const QString& name)
{
    return change(root, path, [&](Hive& h, const QStringList& names) {
        Key* k = h.find(names);
        return k && k->removeValue(name) ? 1 : -1;
    });
}

QStringList KsRegistry::subKeyNames(RegistryRoot root, const QString& path)
{
    QStringList names;
    if (!splitPath(path, names)) return {};
    QMutexLocker guard(&m_mutex);
    QStringList r;
    if (Key* k = hive(root).find(names))
        for (const Key* sub : k->sortedSubkeys()) r << sub->name;
    return r;
}

QStringList KsRegistry::takeSetAsideFiles()
{
    QMutexLocker guard(&m_mutex);
    QStringList r;
    for (RegistryRoot root : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
        Hive& h = hive(root);
        r += h.setAsideFiles;
        h.setAsideFiles.clear();
    }
    return r;
}

QStringList KsRegistry::valueNames(RegistryRoot root, const QString& path)
{
    QStringList names;
    if (!splitPath(path, names)) return {};
    QMutexLocker guard(&m_mutex);
    QStringList r;
    if (Key* k = hive(root).find(names))
        for (const auto& v : k->values) r << v.first;
    return r;
}
