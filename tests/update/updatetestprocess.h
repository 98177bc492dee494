#pragma once
// A run of the updater or of the studio's start in a process of its own, which a
// test can hold at one of its steps while another process starts.
//
//     HeldProcess updater([&](const KsLockWait& waiting) { return InstallPendingUpdates(key, waiting).Success ? 0 : 1; },
//                     "commit");
//     ASSERT_EQ(updater.Next(), 'h');       // held just before its commit
//     HeldProcess start([](const KsLockWait& waiting) { return RollBackInterruptedInstall(waiting).Found ? 2 : 0; });
//     EXPECT_EQ(start.Next(), 'w');         // waits for the update lock
//     EXPECT_TRUE(start.Holder().contains("installing an update")); // whom it waits for
//     updater.GoOn();
#include "ksupdateinstall.h"

#include <QString>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// A process of its own that runs Work. Held at the step Hold (the install step
// hook's name), it says 'h' and waits until told to go on; when it waits for the
// update lock it says 'w' (once), with the holder the lock names. Work's answer is
// its exit code.
class HeldProcess {
public:
    explicit HeldProcess(const std::function<int(const KsLockWait&)>& work, const QString& hold = {})
    {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            SetInstallStepHookForTests([=](const QString& step) {
                if (step != hold) return;
                char go = 0;
                if (::write(up[1], "h", 1) != 1 || ::read(down[0], &go, 1) != 1) ::_exit(4);
            });
            bool said = false;
            ::_exit(work([&](qint64, const QString& holder) {
                const QByteArray word = "w" + holder.toUtf8() + "\n";
                if (!said && ::write(up[1], word.constData(), static_cast<size_t>(word.size())) == word.size()) said = true;
                return true;
            }));
        }
        ::close(up[1]);
        ::close(down[0]);
        m_says = up[0];
        m_goOn = down[1];
    }
    ~HeldProcess()
    {
        if (m_says >= 0) ::close(m_says);
        if (m_goOn >= 0) ::close(m_goOn);
        if (m_pid > 0 && !m_ended) ::waitpid(m_pid, nullptr, 0);
    }
    bool IsValid() const { return m_pid > 0; }
    // The next thing it says; 0 once it has ended.
    char Next()
    {
        char word = 0;
        if (::read(m_says, &word, 1) != 1) return 0;
        if (word == 'w') // and whom it waits for, to the end of the line
            for (char c = 0; ::read(m_says, &c, 1) == 1 && c != '\n';) m_holder += c;
        return word;
    }
    // The holder of the lock when it said 'w'.
    QString Holder() const { return QString::fromUtf8(m_holder); }
    void GoOn() { (void)!::write(m_goOn, "g", 1); }
    // Its exit code (-1 when it did not exit).
    int Wait()
    {
        int status = 0;
        m_ended = ::waitpid(m_pid, &status, 0) == m_pid;
        return m_ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_says = -1, m_goOn = -1;
    bool m_ended = false;
    QByteArray m_holder;
};
