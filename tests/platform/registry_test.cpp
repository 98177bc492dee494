#include "ksregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// Every test gets a configuration folder of its own.
class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    QString hiveFile(RegistryRoot root) const { return KsRegistry::hiveFileName(root); }

    // Replaces a hive file the way another process does (new file, rename).
    static void writeFileExternally(const QString& file, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QSaveFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        ASSERT_TRUE(f.commit());
    }

    KsRegistry& reg = KsRegistry::instance();
    QTemporaryDir m_home;
    QByteArray m_oldConfig;
};

} // namespace

TEST_F(Registry, HivesAreSeparateFilesInTheConfigFolderWithMode0600)
{
    EXPECT_EQ(hiveFile(HKEY_CURRENT_USER), m_home.path() + "/kestrova-studio/HKEY_CURRENT_USER.reg");
    EXPECT_EQ(hiveFile(HKEY_CLASSES_ROOT), m_home.path() + "/kestrova-studio/HKEY_CLASSES_ROOT.reg");
    EXPECT_FALSE(QFile::exists(hiveFile(HKEY_CURRENT_USER))); // reads create nothing
    EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, "Software"));

    ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio", "Width", "640"));
    ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio", "Width", "800"));
    EXPECT_FALSE(reg.keyExists(HKEY_CLASSES_ROOT, "Software"));
    EXPECT_FALSE(QFile::exists(hiveFile(HKEY_CLASSES_ROOT)));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(hiveFile(HKEY_CURRENT_USER)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(m_home.path() + "/kestrova-studio").entryList(QDir::Files).size(), 1);

    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(hiveFile(HKEY_CURRENT_USER), QDir::homePath() + "/.config/kestrova-studio/HKEY_CURRENT_USER.reg");
}

TEST_F(Registry, NamesMatchIgnoringCaseAndKeepTheirFirstCase)
{
    ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio", "Width", "640"));
    ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "SOFTWARE\\kestrova\\STUDIO", "WIDTH", "800"));
    EXPECT_EQ(reg.value(HKEY_CURRENT_USER, "software\\KESTROVA\\studio", "width"), "800");
    EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio"), QStringList{"Width"});
    EXPECT_EQ(reg.subKeyNames(HKEY_CURRENT_USER, "software"), QStringList{"Kestrova"});
    EXPECT_EQ(reg.subKeyNames(HKEY_CURRENT_USER, ""), QStringList{"Software"});
    EXPECT_TRUE(reg.createKey(HKEY_CURRENT_USER, "software\\KESTROVA")); // exists already
    EXPECT_EQ(reg.subKeyNames(HKEY_CURRENT_USER, "Software"), QStringList{"Kestrova"});
}

TEST_F(Registry, DefaultAndNamedValuesMissingAndEmpty)
{
    const QString key = "CLSID\\{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}\\InprocServer32";
    ASSERT_TRUE(reg.createKey(HKEY_CLASSES_ROOT, key));
    QString text = "unchanged";
    EXPECT_FALSE(reg.readValue(HKEY_CLASSES_ROOT, key, "", &text)); // no default value yet
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, key, "", "fallback"), "fallback");
    EXPECT_TRUE(reg.valueNames(HKEY_CLASSES_ROOT, key).isEmpty());

    ASSERT_TRUE(reg.writeValue(HKEY_CLASSES_ROOT, key, "", "/opt/lib.so"));
    ASSERT_TRUE(reg.writeValue(HKEY_CLASSES_ROOT, key, "ThreadingModel", "Apartment"));
    ASSERT_TRUE(reg.writeValue(HKEY_CLASSES_ROOT, key, "Empty", ""));
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, key, ""), "/opt/lib.so");
    EXPECT_TRUE(reg.readValue(HKEY_CLASSES_ROOT, key, "empty", &text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, key, "Empty", "fallback"), "");
    EXPECT_EQ(reg.valueNames(HKEY_CLASSES_ROOT, key), (QStringList{"", "ThreadingModel", "Empty"}));
    EXPECT_FALSE(reg.valueExists(HKEY_CLASSES_ROOT, key, "Other"));
    EXPECT_FALSE(reg.valueExists(HKEY_CLASSES_ROOT, key + "\\Missing", ""));

    EXPECT_TRUE(reg.deleteValue(HKEY_CLASSES_ROOT, key, "THREADINGMODEL"));
    EXPECT_FALSE(reg.deleteValue(HKEY_CLASSES_ROOT, key, "ThreadingModel"));
    EXPECT_FALSE(reg.deleteValue(HKEY_CLASSES_ROOT, key + "\\Missing", ""));
    EXPECT_EQ(reg.valueNames(HKEY_CLASSES_ROOT, key), (QStringList{"", "Empty"}));
    EXPECT_TRUE(reg.keyExists(HKEY_CLASSES_ROOT, key)); // a key outlives its values
}

TEST_F(Registry, DeleteKeyRemovesTheWholeTree)
{
    ASSERT_TRUE(reg.writeValue(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", "", "a.so"));
    ASSERT_TRUE(reg.writeValue(HKEY_CLASSES_ROOT, "CLSID\\{A}\\ProgID", "", "Ks.A"));
    ASSERT_TRUE(reg.writeValue(HKEY_CLASSES_ROOT, "CLSID\\{B}\\InprocServer32", "", "b.so"));

    EXPECT_TRUE(reg.deleteKey(HKEY_CLASSES_ROOT, "clsid\\{a}"));
    EXPECT_FALSE(reg.keyExists(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32"));
    EXPECT_FALSE(reg.keyExists(HKEY_CLASSES_ROOT, "CLSID\\{A}"));
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "CLSID\\{B}\\InprocServer32", ""), "b.so");
    EXPECT_EQ(reg.subKeyNames(HKEY_CLASSES_ROOT, "CLSID"), QStringList{"{B}"});

    EXPECT_FALSE(reg.deleteKey(HKEY_CLASSES_ROOT, "CLSID\\{A}")); // already gone
    EXPECT_FALSE(reg.deleteKey(HKEY_CLASSES_ROOT, ""));           // the root stays
    EXPECT_FALSE(reg.deleteKey(HKEY_CLASSES_ROOT, "\\"));
    // A recreated key starts empty.
    ASSERT_TRUE(reg.createKey(HKEY_CLASSES_ROOT, "CLSID\\{A}"));
    EXPECT_TRUE(reg.subKeyNames(HKEY_CLASSES_ROOT, "CLSID\\{A}").isEmpty());
}

TEST_F(Registry, PathsAndEnumerationOrder)
{
    // Subkeys sort ignoring case; values keep the order they were first written.
    for (const char* k : {"beta", "Alpha", "gamma", "Delta"}) ASSERT_TRUE(reg.createKey(HKEY_CURRENT_USER, QString("Root\\") + k));
    for (const char* v : {"z", "A", "m"}) ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "Root", v, v));
    ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "Root", "a", "again"));
    EXPECT_EQ(reg.subKeyNames(HKEY_CURRENT_USER, "Root"), (QStringList{"Alpha", "beta", "Delta", "gamma"}));
    EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER, "Root"), (QStringList{"z", "A", "m"}));

    // Leading and trailing separators are ignored; "/" belongs to a name.
    EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER, "\\Root\\Alpha\\"));
    ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "MIME\\text/html", "Extension", ".htm"));
    EXPECT_EQ(reg.subKeyNames(HKEY_CURRENT_USER, "MIME"), QStringList{"text/html"});
    EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, "MIME\\text"));

    // Invalid paths fail and change nothing.
    for (const QString& bad : {QString("Root\\\\Alpha"), QString("Root\\a\nb"), QString("Root\\a\tb")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(reg.createKey(HKEY_CURRENT_USER, bad));
        EXPECT_FALSE(reg.writeValue(HKEY_CURRENT_USER, bad, "x", "y"));
        EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, bad));
    }
    EXPECT_EQ(reg.subKeyNames(HKEY_CURRENT_USER, "Root").size(), 4);
}

TEST_F(Registry, TextFormReadsBackEveryCharacter)
{
    const QString key = "Odd]Key\\ spaced [name] ";
    const QString values[][2] = {
        {"quote\"back\\slash", "C:\\Program Files\\\"x\""},
        {"lines", "a\r\nb\nc\td"},
        {"controls", QString::fromLatin1("\x01\x1f\x7f")},
        {"=[]@;", "=\"=\""},
        {"unicode \u00e9\u4e2d", "\u00fc\U0001F600"},
        {"", "default ; not a comment"},
    };
    for (const auto& v : values) ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, key, v[0], v[1]));

    // Put the same bytes back as a new file: the registry reads it afresh.
    QFile f(hiveFile(HKEY_CURRENT_USER));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    f.close();
    EXPECT_TRUE(text.contains("[Odd]Key\\ spaced [name] ]")) << text.constData();
    writeFileExternally(hiveFile(HKEY_CURRENT_USER), text + "\n[Marker]\n");
    ASSERT_TRUE(reg.keyExists(HKEY_CURRENT_USER, "Marker"));

    EXPECT_EQ(reg.subKeyNames(HKEY_CURRENT_USER, "Odd]Key"), QStringList{" spaced [name] "});
    for (const auto& v : values) EXPECT_EQ(reg.value(HKEY_CURRENT_USER, key, v[0], "missing"), v[1]) << v[0].toStdString();
    EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER, key).size(), 6);
}

TEST_F(Registry, SeesFilesWrittenByOthersAndSkipsBrokenLines)
{
    ASSERT_TRUE(reg.writeValue(HKEY_CLASSES_ROOT, "Old", "", "1"));
    writeFileExternally(hiveFile(HKEY_CLASSES_ROOT),
                        "; written by hand\r\n"
                        "[Ks.Grid\\CLSID]\r\n"
                        "@=\"{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}\"\r\n"
                        "\"Name\"=\"Grid\"   \r\n"
                        "garbage line\r\n"
                        "\"Unterminated\"=\"abc\r\n"
                        "\"Bad\\qescape\"=\"x\"\r\n"
                        "[Broken\\\\Path]\r\n"
                        "\"Lost\"=\"x\"\r\n"
                        "[Ks.Grid] \r\n"
                        "\"Caption\"=\"The grid\"\r\n");
    EXPECT_FALSE(reg.keyExists(HKEY_CLASSES_ROOT, "Old"));
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "ks.grid\\clsid", ""), "{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}");
    EXPECT_EQ(reg.valueNames(HKEY_CLASSES_ROOT, "Ks.Grid\\CLSID"), (QStringList{"", "Name"}));
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "Ks.Grid", "Caption"), "The grid");
    EXPECT_EQ(reg.subKeyNames(HKEY_CLASSES_ROOT, ""), QStringList{"Ks.Grid"});

    // A change made now keeps what the other writer put there.
    ASSERT_TRUE(reg.writeValue(HKEY_CLASSES_ROOT, "Ks.Grid", "Extra", "1"));
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "Ks.Grid\\CLSID", "Name"), "Grid");

    // The file with the lines that could not be read was kept beside the new one.
    const QStringList aside = reg.takeSetAsideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside[0].startsWith(hiveFile(HKEY_CLASSES_ROOT) + ".bad-"));
    QFile kept(aside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("garbage line"));
    EXPECT_TRUE(reg.takeSetAsideFiles().isEmpty()); // said once

    ASSERT_TRUE(QFile::remove(hiveFile(HKEY_CLASSES_ROOT)));
    EXPECT_FALSE(reg.keyExists(HKEY_CLASSES_ROOT, "Ks.Grid"));
}

// Hostile hive files: nothing crashes, the file is set aside, what is readable is read.
TEST_F(Registry, DamagedHivesAreSetAsideAndReadAsFarAsTheyCan)
{
    QByteArray deep = "[";
    for (int i = 0; i < 300000; ++i) deep += i ? "\\k" : "k";
    deep += "]\n\"Deep\"=\"1\"\n";
    QByteArray deepOk = "[";
    for (int i = 0; i < 512; ++i) deepOk += i ? "\\k" : "k";
    deepOk += "]\n\"Deep\"=\"1\"\n";
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);

    const struct { const char* what; QByteArray text; bool setAside; } cases[] = {
        {"a key 300,000 levels deep", deep, true},
        {"random bytes", noise, true},
        {"not UTF-8 inside a value", "[A]\n\"V\"=\"\xff\"\n", true},
        {"text after a value's closing quote", "[A]\n\"V\"=\"1\" and more\n", true},
        {"a value named twice in a key", "[A]\n\"V\"=\"1\"\n\"v\"=\"2\"\n", true},
        {"a value longer than a value may be",
         "[A]\n\"V\"=\"" + QByteArray(KsRegistry::maxValueLength + 1, 'x') + "\"\n", true},
        {"a value name longer than a name may be",
         "[A]\n\"" + QByteArray(KsRegistry::maxValueLength + 1, 'x') + "\"=\"1\"\n", true},
        {"a value as long as a value may be",
         "[A]\n\"V\"=\"" + QByteArray(KsRegistry::maxValueLength, 'x') + "\"\n", false},
        {"a key 512 levels deep", deepOk, false},
        {"a clean file", "; HKEY_CURRENT_USER\n[A]\n\"V\"=\"1\"\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileExternally(hiveFile(HKEY_CURRENT_USER), c.text);
        EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, "Software"));
        const QStringList aside = reg.takeSetAsideFiles();
        EXPECT_EQ(aside.size(), c.setAside ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(hiveFile(HKEY_CURRENT_USER)), !c.setAside);
        // The next write starts a new file and keeps the set-aside one as it was.
        ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "Software\\Kestrova", "X", "1"));
        if (c.setAside) {
            QFile kept(aside.value(0));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), c.text);
        }
        EXPECT_TRUE(reg.deleteKey(HKEY_CURRENT_USER, "Software"));
    }

    // Calls cannot write a value longer than the files may hold.
    EXPECT_FALSE(reg.writeValue(HKEY_CURRENT_USER, "Software", "Long", QString(KsRegistry::maxValueLength + 1, 'x')));
    EXPECT_FALSE(reg.writeValue(HKEY_CURRENT_USER, "Software", QString(KsRegistry::maxValueLength + 1, 'x'), "1"));
    EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, "Software"));
    EXPECT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "Software", "Long", QString(KsRegistry::maxValueLength, 'x')));
    EXPECT_TRUE(reg.deleteKey(HKEY_CURRENT_USER, "Software"));

    // Calls cannot make a key deeper than the files may hold.
    QString path = "k";
    for (int i = 1; i < 513; ++i) path += "\\k";
    EXPECT_FALSE(reg.createKey(HKEY_CURRENT_USER, path));
    path.chop(2);
    EXPECT_TRUE(reg.createKey(HKEY_CURRENT_USER, path));
    EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER, path));
}

// Values are found by name as the file is read: a key of four times as many values
// reads in about four times the time, however quick the machine (a search per line
// took sixteen times, half a minute at 80,000), and deleting one keeps the others
// found.
TEST_F(Registry, ManyValuesInOneKeyReadInLinearTime)
{
    // The processor time of this thread (a loaded machine does not stretch it).
    const auto threadTime = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    };
    // The quickest of three reads of the last of Count values, the file written anew
    // before each.
    const auto readTime = [&](int count) {
        QByteArray text = "[Many]\n";
        for (int i = 0; i < count; ++i)
            text += "\"Value" + QByteArray::number(i) + "\"=\"" + QByteArray::number(i) + "\"\n";
        const QString last = QString::number(count - 1);
        qint64 best = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 3; ++round) {
            writeFileExternally(hiveFile(HKEY_CURRENT_USER), text);
            const qint64 start = threadTime();
            EXPECT_EQ(reg.value(HKEY_CURRENT_USER, "Many", "VALUE" + last), last);
            best = std::min(best, threadTime() - start);
        }
        return best;
    };
    // Eight times the values: a linear read takes about eight times as long (a little
    // more on a busy machine, as the larger file leaves the caches), a quadratic one
    // sixty-four.
    constexpr int kCount = 80000;
    const qint64 few = readTime(kCount / 8);
    const qint64 many = readTime(kCount);
    EXPECT_LT(many, 24 * few) << "10,000 values read in " << few / 1000 << " us, 80,000 in " << many / 1000 << " us";
    EXPECT_TRUE(reg.takeSetAsideFiles().isEmpty());

    ASSERT_TRUE(reg.deleteValue(HKEY_CURRENT_USER, "Many", "value1"));
    EXPECT_FALSE(reg.valueExists(HKEY_CURRENT_USER, "Many", "Value1"));
    EXPECT_EQ(reg.value(HKEY_CURRENT_USER, "Many", "Value0"), "0");
    EXPECT_EQ(reg.value(HKEY_CURRENT_USER, "Many", "Value2"), "2");
    ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "Many", "value79999", "last"));
    ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "Many", "Value1", "again"));
    const QStringList names = reg.valueNames(HKEY_CURRENT_USER, "Many");
    ASSERT_EQ(names.size(), kCount);
    EXPECT_EQ(names[1], "Value2");
    EXPECT_EQ(names[kCount - 2], "Value79999");
    EXPECT_EQ(names.last(), "Value1");
    EXPECT_EQ(reg.value(HKEY_CURRENT_USER, "Many", "Value79999"), "last");
}

TEST_F(Registry, WritersInOtherProcessesLoseNothing)
{
    constexpr int kChildren = 4, kWrites = 25;
    ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "Shared", "Parent", "before"));
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < kWrites; ++i)
                ok = KsRegistry::instance().writeValue(HKEY_CURRENT_USER, "Shared", QString("c%1_%2").arg(c).arg(i), "v") && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QStringList names = reg.valueNames(HKEY_CURRENT_USER, "Shared");
    EXPECT_EQ(names.size(), 1 + kChildren * kWrites);
    EXPECT_EQ(names.first(), "Parent");
}

TEST_F(Registry, FailedWriteReportsFailureAndChangesNothing)
{
    // The folder that should hold the hives is a plain file.
    QFile blocker(m_home.path() + "/kestrova-studio");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(reg.writeValue(HKEY_CURRENT_USER, "Software", "A", "1"));
    EXPECT_FALSE(reg.createKey(HKEY_CURRENT_USER, "Software"));
    EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, "Software"));
}

TEST_F(Registry, HiveThatCannotBeReadIsNeverOverwritten)
{
    // A folder stands where the hive file should be.
    ASSERT_TRUE(QDir().mkpath(hiveFile(HKEY_CURRENT_USER) + "/inside"));
    EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, "Software"));
    EXPECT_FALSE(reg.writeValue(HKEY_CURRENT_USER, "Software", "A", "1"));
    EXPECT_TRUE(QFileInfo(hiveFile(HKEY_CURRENT_USER) + "/inside").isDir());
    // The other hive is not affected.
    EXPECT_TRUE(reg.writeValue(HKEY_CLASSES_ROOT, "Software", "A", "1"));
}

TEST_F(Registry, UpdateWritesItsChangesOnceAtTheEnd)
{
    const QString file = hiveFile(HKEY_CLASSES_ROOT);
    {
        KsRegistryUpdate update(HKEY_CLASSES_ROOT);
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(reg.writeValue(HKEY_CLASSES_ROOT, QString("CLSID\\{%1}\\InprocServer32").arg(i), "", "x.so"));
        {
            KsRegistryUpdate nested(HKEY_CLASSES_ROOT);
            ASSERT_TRUE(reg.deleteKey(HKEY_CLASSES_ROOT, "CLSID\\{0}"));
            EXPECT_TRUE(nested.commit());
        }
        EXPECT_FALSE(QFile::exists(file)); // nothing written yet, not even by the nested update
        EXPECT_EQ(reg.subKeyNames(HKEY_CLASSES_ROOT, "CLSID").size(), 19); // the process sees the changes
        EXPECT_TRUE(update.commit());
        EXPECT_TRUE(update.commit()); // once only
    }
    // The file holds every change: read afresh, as another process would.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    f.close();
    writeFileExternally(file, text);
    EXPECT_EQ(reg.subKeyNames(HKEY_CLASSES_ROOT, "CLSID").size(), 19);
    EXPECT_FALSE(reg.keyExists(HKEY_CLASSES_ROOT, "CLSID\\{0}"));
    EXPECT_EQ(reg.value(HKEY_CLASSES_ROOT, "CLSID\\{19}\\InprocServer32", ""), "x.so");
}

// Run as a separate process by the next test: writes one value and ends.
TEST(RegistryChildProcess, WritesOneValue)
{
    if (qEnvironmentVariableIsEmpty("KS_REGISTRY_CHILD")) GTEST_SKIP() << "runs only as a child process";
    ASSERT_TRUE(KsRegistry::instance().writeValue(HKEY_CURRENT_USER, "Shared", "Child", "2"));
}

TEST_F(Registry, WritersInOtherProcessesWaitForAnOpenUpdate)
{
    auto update = std::make_unique<KsRegistryUpdate>(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.writeValue(HKEY_CURRENT_USER, "Shared", "Parent", "1"));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KS_REGISTRY_CHILD", "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RegistryChildProcess.*"});
    ASSERT_TRUE(child.waitForStarted());
    EXPECT_FALSE(child.waitForFinished(1500)); // blocked while the update is open
    EXPECT_TRUE(update->commit());
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    // The child wrote after the update, on top of it: nothing is lost.
    EXPECT_EQ(reg.valueNames(HKEY_CURRENT_USER, "Shared"), (QStringList{"Parent", "Child"}));
}

TEST_F(Registry, FailedUpdateDropsItsChanges)
{
    QFile blocker(m_home.path() + "/kestrova-studio"); // the folder of the hives is a file
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    KsRegistryUpdate update(HKEY_CURRENT_USER);
    reg.writeValue(HKEY_CURRENT_USER, "Software", "A", "1");
    EXPECT_FALSE(update.commit());
    EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, "Software"));
}
