#pragma once
// Installing the files waiting in UpdateFolder(): the updater's whole job.
//
// Only what the signed update list names is installed: for each entry whose
// pending file exists, whose hash equals the entry's Sha256 and whose place in
// ProgramFolder() keeps the name rules (ksupdatefiles.h). Each such file is copied
// to a temporary file in its target's folder, checked again, the old file is kept
// as a backup and the new one renamed in. A journal beside the pending files
// records every step before it is taken, so that any failure, or an interrupted
// run found at the next start, puts every old file back byte for byte. A journal
// found at the start is followed only when every step is one the updater writes (a
// file of the program folder by the name rules, its copy beside it, its backup
// "<file>.ksbackup"); any other is renamed to "<journal>.refused-<date and time>",
// reported, and nothing is installed in that run. Backups
// and pending files are removed only once all files are in. Nothing in the update
// folder is ever run.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct TksInstallReport {
    bool Success = false;
    QStringList Installed; // targets now replaced
    QStringList Refused;   // pending files left out, each with its reason
    QString Error;         // why nothing was installed (Success false)
};

// The journal of a run (in UpdateFolder()).
QString UpdateJournalFile();

// Puts back the files of a run that did not finish; true when there was none or
// it was rolled back.
bool RollBackInterruptedInstall(QString* Error);

// Rolls back an interrupted run, checks the stored list's signature with PublicKey
// and installs its pending files as above.
TksInstallReport InstallPendingUpdates(const QByteArray& PublicKey);
